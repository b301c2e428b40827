-- The pictures the scene editor offers for decals.
Sprites =
{
	{ Name = "decals/cloud.png" },
	{ Name = "decals/lantern_glow.png" },
	{ Name = "decals/leaf.png" },
	{ Name = "decals/mote.png" },
}
