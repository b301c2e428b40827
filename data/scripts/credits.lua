-- The credits, read once by the credits screen. A line starting with "#" is the title (big
-- font), one starting with "*" a heading (story font); string-table keys are shown translated;
-- "" leaves a gap.
CREDITS = {
	"#CREDITS_GAME",
	"CREDITS_GAME_TITLE",
	"",
	"*CREDITS_STORY",
	"CREDITS_STORY_TXT",
	"",
	"*CREDITS_PICTURES",
	"CREDITS_PICTURES_TXT",
	"",
	"*CREDITS_SOUNDS",
	"CREDITS_SOUNDS_TXT",
	"",
	"*CREDITS_ENGINE",
	"CREDITS_ENGINE_TXT",
	"",
	"*CREDITS_THANKS",
	"CREDITS_THANKS_TXT",
	"",
	"",
	"",
}
