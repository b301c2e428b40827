-- The partswap minigames' pictures by name (drawn by tools/gen_menu_pictures.cpp).
Sprites =
{
	{ Name = "partswap_badge", ImageFile = "partswap/badge.png", SpriteC = 1 },
}
