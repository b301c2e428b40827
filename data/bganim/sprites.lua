-- The bone figures' pictures by name: the sleeping cat and the swinging lantern.
Sprites =
{
	{ Name = "cat_body", ImageFile = "bganim/cat/body.png", SpriteC = 1 },
	{ Name = "cat_head", ImageFile = "bganim/cat/head.png", SpriteC = 1 },
	{ Name = "cat_ear", ImageFile = "bganim/cat/ear.png", SpriteC = 1 },
	{ Name = "cat_tail_1", ImageFile = "bganim/cat/tail_1.png", SpriteC = 1 },
	{ Name = "cat_tail_1_ink", ImageFile = "bganim/cat/tail_1_ink.png", SpriteC = 1 },
	{ Name = "cat_tail_2", ImageFile = "bganim/cat/tail_2.png", SpriteC = 1 },
	{ Name = "cat_tail_2_ink", ImageFile = "bganim/cat/tail_2_ink.png", SpriteC = 1 },
	{ Name = "cat_tail_3", ImageFile = "bganim/cat/tail_3.png", SpriteC = 1 },
	{ Name = "cat_tail_3_ink", ImageFile = "bganim/cat/tail_3_ink.png", SpriteC = 1 },
	{ Name = "cat_tail_4", ImageFile = "bganim/cat/tail_4.png", SpriteC = 1 },
	{ Name = "cat_tail_4_ink", ImageFile = "bganim/cat/tail_4_ink.png", SpriteC = 1 },
	{ Name = "cat_tail_5", ImageFile = "bganim/cat/tail_5.png", SpriteC = 1 },
	{ Name = "cat_tail_5_ink", ImageFile = "bganim/cat/tail_5_ink.png", SpriteC = 1 },
	{ Name = "cat_tail_6", ImageFile = "bganim/cat/tail_6.png", SpriteC = 1 },
	{ Name = "cat_tail_6_ink", ImageFile = "bganim/cat/tail_6_ink.png", SpriteC = 1 },
	{ Name = "lantern", ImageFile = "bganim/lantern/lantern.png", SpriteC = 1 },
	{ Name = "lantern_chain", ImageFile = "bganim/lantern/chain.png", SpriteC = 1 },
}
