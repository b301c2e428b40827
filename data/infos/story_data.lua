-- The dialogues of the rooms: each record is one line of a speaker, chained by NextText. The end
-- scripts of every line shown run, in order, once the pop-up has closed. Texts are string keys.
STORY_DATA = {
	-- The bedroom: the fairy greets the player (the tutorial goes on when this one closes).
	{ Name = "rm001_fairy_2a", Text = "STORY_rm001_fairy_2a", Portrait = "ui_img/portrait_fairy.png", NextText = "rm001_fairy_2b" },
	{ Name = "rm001_fairy_2b", Text = "STORY_rm001_fairy_2b", Portrait = "ui_img/portrait_fairy.png", NextText = "rm001_fairy_2c" },
	{ Name = "rm001_fairy_2c", Text = "STORY_rm001_fairy_2c", Portrait = "ui_img/portrait_fairy.png", EndScript = "GetWorld():AddJournalEntry('jn001_002')" },
	-- The greeting heard again once the tutorial has gone on (it leaves the tutorial as it is).
	{ Name = "rm001_fairy_2a_again", Text = "STORY_rm001_fairy_2a", Portrait = "ui_img/portrait_fairy.png", NextText = "rm001_fairy_2b" },
	-- The bedroom, once the shelf is searched: the keeper's chest and the way on.
	{ Name = "rm001_fairy_3a", Text = "STORY_rm001_fairy_3a", Portrait = "ui_img/portrait_fairy.png", NextText = "rm001_fairy_3b", EndScript = "GetWorld():AddJournalEntry('jn001_003')" },
	{ Name = "rm001_fairy_3b", Text = "STORY_rm001_fairy_3b", Portrait = "ui_img/portrait_fairy.png" },
	-- The same, heard away from the tour's shelf (it leaves the tutorial as it is).
	{ Name = "rm001_fairy_3a_aside", Text = "STORY_rm001_fairy_3a", Portrait = "ui_img/portrait_fairy.png", NextText = "rm001_fairy_3b", EndScript = "GetWorld():AddJournalEntry('jn001_003')" },
	-- The workshop.
	{ Name = "rm002_fairy_1a", Text = "STORY_rm002_fairy_1a", Portrait = "ui_img/portrait_fairy.png", EndScript = "GetWorld():AddJournalEntry('jn002_001')" },
	-- The tower, when the beacon burns again (its last line opens the final picture story).
	{ Name = "rm005_fairy_1a", Text = "STORY_rm005_fairy_1a", Portrait = "ui_img/portrait_fairy.png", NextText = "rm005_fairy_1b" },
	{ Name = "rm005_fairy_1b", Text = "STORY_rm005_fairy_1b", Portrait = "ui_img/portrait_keeper.png", EndScript = "GetWorld():AddJournalEntry('jn005_001'); StartFinalStory()" },
}
