-- The simonsays minigames' pictures by name (drawn by tools/gen_menu_pictures.cpp).
Sprites =
{
	{ Name = "simonsays_badge", ImageFile = "simonsays/badge.png", SpriteC = 1 },
}
