-- Sprites of the scene effects: the garden's rain drop and its splash; the lit fairy.
Sprites =
{
	{ Name = "rain_drop", ImageFile = "effects/rain_drop.png", SpriteC = 4, FrameTime = 12 },
	{ Name = "rain_splash", ImageFile = "effects/rain_splash.png", SpriteC = 4, FrameTime = 20 },
	-- The goblin's doors and the mushroom ring.
	{ Name = "ct014a_minidoor_001", ImageFile = "minigames/ct014a/minidoor_001.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "ct014a_minidoor_003", ImageFile = "minigames/ct014a/minidoor_003.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "ct008a_mushroom_001", ImageFile = "minigames/count_mushroom/mushroom.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "ct008a_mushroom_002", ImageFile = "minigames/count_mushroom/mushroom_lit.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "ct008a_wrong_001", ImageFile = "minigames/count_mushroom/wrong.png", SpriteC = 1, FrameTime = 10 },
	-- The fairy lit up, flying to the hint button when the first close-up is solved.
	{ Name = "ui_fairy_on", ImageFile = "effects/fairy_on.png", SpriteC = 1 },
}
