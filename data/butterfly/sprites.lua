-- The butterfly minigames' pictures by name (drawn by tools/gen_menu_pictures.cpp).
Sprites =
{
	{ Name = "butterfly_badge", ImageFile = "butterfly/badge.png", SpriteC = 1 },
}
