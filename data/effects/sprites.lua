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
	{ Name = "ps_harbour", ImageFile = "pictureswap/ps_harbour.jpg", SpriteC = 1 },
	{ Name = "ps_garden", ImageFile = "pictureswap/ps_garden.jpg", SpriteC = 1 },
	-- The tripeaks cards (tools/gen_tripeaks_pictures): faces, back, shadow and selection frame.
	{ Name = "tp015a_moon_001", ImageFile = "minigames/tripeaks/moon_001.png", SpriteC = 1 },
	{ Name = "tp015a_moon_002", ImageFile = "minigames/tripeaks/moon_002.png", SpriteC = 1 },
	{ Name = "tp015a_moon_003", ImageFile = "minigames/tripeaks/moon_003.png", SpriteC = 1 },
	{ Name = "tp015a_moon_004", ImageFile = "minigames/tripeaks/moon_004.png", SpriteC = 1 },
	{ Name = "tp015a_moon_005", ImageFile = "minigames/tripeaks/moon_005.png", SpriteC = 1 },
	{ Name = "tp015a_moon_006", ImageFile = "minigames/tripeaks/moon_006.png", SpriteC = 1 },
	{ Name = "tp015a_num_001", ImageFile = "minigames/tripeaks/num_001.png", SpriteC = 1 },
	{ Name = "tp015a_num_002", ImageFile = "minigames/tripeaks/num_002.png", SpriteC = 1 },
	{ Name = "tp015a_num_003", ImageFile = "minigames/tripeaks/num_003.png", SpriteC = 1 },
	{ Name = "tp015a_num_004", ImageFile = "minigames/tripeaks/num_004.png", SpriteC = 1 },
	{ Name = "tp015a_num_005", ImageFile = "minigames/tripeaks/num_005.png", SpriteC = 1 },
	{ Name = "tp015a_num_006", ImageFile = "minigames/tripeaks/num_006.png", SpriteC = 1 },
	{ Name = "tp015a_star_001", ImageFile = "minigames/tripeaks/star_001.png", SpriteC = 1 },
	{ Name = "tp015a_star_002", ImageFile = "minigames/tripeaks/star_002.png", SpriteC = 1 },
	{ Name = "tp015a_star_003", ImageFile = "minigames/tripeaks/star_003.png", SpriteC = 1 },
	{ Name = "tp015a_star_004", ImageFile = "minigames/tripeaks/star_004.png", SpriteC = 1 },
	{ Name = "tp015a_star_005", ImageFile = "minigames/tripeaks/star_005.png", SpriteC = 1 },
	{ Name = "tp015a_star_006", ImageFile = "minigames/tripeaks/star_006.png", SpriteC = 1 },
	{ Name = "tp015a_back_001", ImageFile = "minigames/tripeaks/back_001.png", SpriteC = 1 },
	{ Name = "card_shadow", ImageFile = "minigames/tripeaks/shadow.png", SpriteC = 1 },
	{ Name = "card_selected", ImageFile = "minigames/tripeaks/selected.png", SpriteC = 1 },
}
