-- The tripeaks minigames' pictures by name (drawn by tools/gen_menu_pictures.cpp).
Sprites =
{
	{ Name = "tripeaks_badge", ImageFile = "tripeaks/badge.png", SpriteC = 1 },
}
