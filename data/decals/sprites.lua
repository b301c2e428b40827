-- The decal pictures by name, for scenes and panels that name them.
Sprites =
{
	{ Name = "decal_cloud", ImageFile = "decals/cloud.png", SpriteC = 1 },
	{ Name = "decal_lantern_glow", ImageFile = "decals/lantern_glow.png", SpriteC = 1 },
	{ Name = "decal_leaf", ImageFile = "decals/leaf.png", SpriteC = 1 },
	{ Name = "decal_mote", ImageFile = "decals/mote.png", SpriteC = 1 },
	-- The garden's lightning: sixteen frames each, a near bolt over the sea and a far flash.
	{ Name = "garden_lightning_near", ImageFile = "rooms/garden/lightning_near.png", SpriteC = 16, FrameTime = 4 },
	{ Name = "garden_lightning_far", ImageFile = "rooms/garden/lightning_far.png", SpriteC = 16, FrameTime = 3.5 },
}
