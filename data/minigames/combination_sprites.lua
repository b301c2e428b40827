-- The named pictures of the combination close-ups: positions of levers and flasks, code buttons
-- and rune lights (their names end in "_" and a number). Drawn by tools/gen_combination_pictures.cpp.
Sprites =
{
	{ Name = "cb_lever_1", ImageFile = "minigames/combination/lever_1.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "cb_lever_2", ImageFile = "minigames/combination/lever_2.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "cb_lever_3", ImageFile = "minigames/combination/lever_3.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "cb_dial_1", ImageFile = "minigames/combination/dial_1.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "cb_dial_2", ImageFile = "minigames/combination/dial_2.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "cb_dial_3", ImageFile = "minigames/combination/dial_3.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "cb_rune_1", ImageFile = "minigames/combination/rune_1.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "cb_rune_2", ImageFile = "minigames/combination/rune_2.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "cb_rune_3", ImageFile = "minigames/combination/rune_3.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "cb_flask_1", ImageFile = "minigames/combination/flask_1.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "cb_flask_2", ImageFile = "minigames/combination/flask_2.png", SpriteC = 1, FrameTime = 10 },
	{ Name = "cb_flask_3", ImageFile = "minigames/combination/flask_3.png", SpriteC = 1, FrameTime = 10 },
}
