-- The pictures of the pair-matching minigames: butterflies beating their wings and coins.
-- Drawn by tools/gen_pair_pictures.cpp.
Sprites =
{
	{ Name = "butterfly_001", ImageFile = "minigames/butterflies/butterfly_001.png", SpriteC = 4, FrameTime = 12 },
	{ Name = "butterfly_002", ImageFile = "minigames/butterflies/butterfly_002.png", SpriteC = 4, FrameTime = 12 },
	{ Name = "butterfly_003", ImageFile = "minigames/butterflies/butterfly_003.png", SpriteC = 4, FrameTime = 12 },
	{ Name = "butterfly_004", ImageFile = "minigames/butterflies/butterfly_004.png", SpriteC = 4, FrameTime = 12 },
	{ Name = "butterfly_005", ImageFile = "minigames/butterflies/butterfly_005.png", SpriteC = 4, FrameTime = 12 },
	{ Name = "butterfly_006", ImageFile = "minigames/butterflies/butterfly_006.png", SpriteC = 4, FrameTime = 12 },
	{ Name = "butterfly_007", ImageFile = "minigames/butterflies/butterfly_007.png", SpriteC = 4, FrameTime = 12 },
	{ Name = "butterfly_008", ImageFile = "minigames/butterflies/butterfly_008.png", SpriteC = 4, FrameTime = 12 },
	{ Name = "butterfly_009", ImageFile = "minigames/butterflies/butterfly_009.png", SpriteC = 4, FrameTime = 12 },
	{ Name = "butterfly_010", ImageFile = "minigames/butterflies/butterfly_010.png", SpriteC = 4, FrameTime = 12 },
	{ Name = "coin_001", ImageFile = "minigames/counterfeit/coin_001.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "coin_002", ImageFile = "minigames/counterfeit/coin_002.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "coin_003", ImageFile = "minigames/counterfeit/coin_003.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "coin_004", ImageFile = "minigames/counterfeit/coin_004.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "coin_005", ImageFile = "minigames/counterfeit/coin_005.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "coin_006", ImageFile = "minigames/counterfeit/coin_006.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "coin_007", ImageFile = "minigames/counterfeit/coin_007.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "coin_008", ImageFile = "minigames/counterfeit/coin_008.png", SpriteC = 1, FrameTime = 10 },
}
