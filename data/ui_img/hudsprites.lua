-- The HUD's button pictures by the names the game switches them with.
Sprites =
{
	{ Name = "btn_map_off", ImageFile = "ui_img/btn_map_off.png", SpriteC = 1 },
	{ Name = "btn_map_on", ImageFile = "ui_img/btn_map_on.png", SpriteC = 1 },
	{ Name = "btn_map2_off", ImageFile = "ui_img/btn_map2_off.png", SpriteC = 1 },
	{ Name = "btn_map2_on", ImageFile = "ui_img/btn_map2_on.png", SpriteC = 1 },
	{ Name = "ui_fairy_off", ImageFile = "ui_img/ui_fairy_off.png", SpriteC = 1 },
	{ Name = "ui_fairy2_on", ImageFile = "ui_img/ui_fairy2_on.png", SpriteC = 1 },
}
