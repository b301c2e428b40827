-- The counterfeit minigames' pictures by name (drawn by tools/gen_menu_pictures.cpp).
Sprites =
{
	{ Name = "counterfeit_badge", ImageFile = "counterfeit/badge.png", SpriteC = 1 },
}
