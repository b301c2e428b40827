-- The menus' pictures by name (drawn by tools/gen_menu_pictures.cpp).
Sprites =
{
	{ Name = "btn_circle_on", ImageFile = "ui_img/btn_circle_on.png", SpriteC = 1 },
	{ Name = "btn_circle_off", ImageFile = "ui_img/btn_circle_off.png", SpriteC = 1 },
	{ Name = "ui_gjsmall_001", ImageFile = "ui_img/ui_gjsmall_001.png", SpriteC = 1 },
	{ Name = "ui_gjsmall_002", ImageFile = "ui_img/ui_gjsmall_002.png", SpriteC = 1 },
	{ Name = "ui_gjsmall_003", ImageFile = "ui_img/ui_gjsmall_003.png", SpriteC = 1 },
	{ Name = "ui_gjbig_001", ImageFile = "ui_img/ui_gjbig_001.png", SpriteC = 1 },
	{ Name = "ui_gjbig_002", ImageFile = "ui_img/ui_gjbig_002.png", SpriteC = 1 },
	{ Name = "ui_gjbig_003", ImageFile = "ui_img/ui_gjbig_003.png", SpriteC = 1 },
	{ Name = "fairy_bubble", ImageFile = "ui_img/fairy_bubble.png", SpriteC = 1 },
}
