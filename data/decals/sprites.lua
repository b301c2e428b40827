-- The decal pictures by name, for scenes and panels that name them.
Sprites =
{
	{ Name = "decal_cloud", ImageFile = "decals/cloud.png", SpriteC = 1 },
	{ Name = "decal_lantern_glow", ImageFile = "decals/lantern_glow.png", SpriteC = 1 },
	{ Name = "decal_leaf", ImageFile = "decals/leaf.png", SpriteC = 1 },
	{ Name = "decal_mote", ImageFile = "decals/mote.png", SpriteC = 1 },
}
