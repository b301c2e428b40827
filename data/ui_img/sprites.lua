-- Sprites of the interface found by name: the help pages' and the menus' pictures.
Sprites =
{
	{ Name = "ui_help_001", ImageFile = "ui_img/help_001.png", SpriteC = 1 },
	{ Name = "ui_help_002", ImageFile = "ui_img/help_002.png", SpriteC = 1 },
	{ Name = "ui_help_003", ImageFile = "ui_img/help_003.png", SpriteC = 1 },
	{ Name = "ui_help_004", ImageFile = "ui_img/help_004.png", SpriteC = 1 },
	{ Name = "ui_help_005", ImageFile = "ui_img/help_005.png", SpriteC = 1 },
	{ Name = "ui_help_006", ImageFile = "ui_img/help_006.png", SpriteC = 1 },
	{ Name = "ui_help_007", ImageFile = "ui_img/help_007.png", SpriteC = 1 },
	{ Name = "ui_help_008", ImageFile = "ui_img/help_008.png", SpriteC = 1 },
	{ Name = "ui_help_009", ImageFile = "ui_img/help_009.png", SpriteC = 1 },
	-- The menus' pictures (drawn by tools/gen_menu_pictures.cpp).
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
