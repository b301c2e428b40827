-- The bone figures' pictures by name: the sleeping cat and the swinging lantern.
Sprites =
{
	{ Name = "cat_body", ImageFile = "bganim/cat/body.png", SpriteC = 1 },
	{ Name = "cat_head", ImageFile = "bganim/cat/head.png", SpriteC = 1 },
	{ Name = "cat_ear", ImageFile = "bganim/cat/ear.png", SpriteC = 1 },
	{ Name = "cat_tail", ImageFile = "bganim/cat/tail.png", SpriteC = 1 },
	{ Name = "cat_tail_tip", ImageFile = "bganim/cat/tail_tip.png", SpriteC = 1 },
	{ Name = "lantern", ImageFile = "bganim/lantern/lantern.png", SpriteC = 1 },
	{ Name = "lantern_chain", ImageFile = "bganim/lantern/chain.png", SpriteC = 1 },
}
