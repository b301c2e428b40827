-- The game's general pictures by name (drawn by tools/gen_menu_pictures.cpp).
Sprites =
{
	{ Name = "beacon", ImageFile = "img/beacon.png", SpriteC = 1 },
	{ Name = "beacon_dark", ImageFile = "img/beacon_dark.png", SpriteC = 1 },
}
