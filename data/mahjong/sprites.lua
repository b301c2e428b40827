-- The mahjong minigames' pictures by name (drawn by tools/gen_menu_pictures.cpp).
Sprites =
{
	{ Name = "mahjong_badge", ImageFile = "mahjong/badge.png", SpriteC = 1 },
}
