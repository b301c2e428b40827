-- The journal's entries, in the order of the book; a page appears once a script unlocks its ID
-- ("jn001_001" is always there). Titles and bodies are string keys.
JOURNAL_DATA = {
	{ ID = "jn001_001", Title = "JN001_001_TITLE", Body = "JN001_001_BODY", Image = "ui_img/journal_jn001_001.png", JornalGroup = "bedroom" },
	{ ID = "jn001_002", Title = "JN001_002_TITLE", Body = "JN001_002_BODY", Image = "ui_img/journal_jn001_002.png", JornalGroup = "bedroom" },
	{ ID = "jn001_003", Title = "JN001_003_TITLE", Body = "JN001_003_BODY", Image = "ui_img/journal_jn001_003.png", JornalGroup = "bedroom" },
	{ ID = "jn002_001", Title = "JN002_001_TITLE", Body = "JN002_001_BODY", Image = "ui_img/journal_jn002_001.png", JornalGroup = "workshop" },
	{ ID = "jn005_001", Title = "JN005_001_TITLE", Body = "JN005_001_BODY", Image = "ui_img/journal_jn005_001.png", JornalGroup = "tower" },
	{ ID = "jn002_002", Title = "JN002_002_TITLE", Body = "JN002_002_BODY", Image = "ui_img/journal_jn002_002.png", JornalGroup = "workshop" },
}
