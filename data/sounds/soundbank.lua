-- Sound events: each item adds one sample file to the event of its name.
SoundBank =
{
	{ Name = "ambient_bird_chirp_1", Filename = "sounds/bird_1.ogg", SoundBias = 0.7 },
	{ Name = "ambient_bird_chirp_1", Filename = "sounds/bird_3.ogg", SoundBias = 0.6 },
	{ Name = "ambient_bird_chirp_2", Filename = "sounds/bird_2.ogg", SoundBias = 0.7 },
	{ Name = "ambient_fire", Filename = "sounds/fire.ogg", SoundBias = 0.5 },
	{ Name = "ui_button_click", Filename = "sounds/click.ogg", SoundBias = 1.0 },
	{ Name = "button_press", Filename = "sounds/click.ogg", SoundBias = 1.0 },
	{ Name = "BUTTON_OVER", Filename = "sounds/over.ogg", SoundBias = 0.6 },
	{ Name = "ui_button_over", Filename = "sounds/over.ogg", SoundBias = 0.6 },
	{ Name = "screen_transition", Filename = "sounds/whoosh.ogg", SoundBias = 0.5 },
	{ Name = "textbox_new_text", Filename = "sounds/type.ogg", SoundBias = 0.4 },
	{ Name = "voice_intro_1", Filename = "sounds/voice_intro_1.ogg", SoundBias = 1.0 },
	{ Name = "voice_intro_2", Filename = "sounds/voice_intro_2.ogg", SoundBias = 1.0 },
	{ Name = "voice_intro_3", Filename = "sounds/voice_intro_3.ogg", SoundBias = 1.0 },
	{ Name = "voice_intro_4", Filename = "sounds/voice_intro_4.ogg", SoundBias = 1.0 },
	{ Name = "item_picked_up", Filename = "sounds/pickup.ogg", SoundBias = 0.8 },
	{ Name = "item_whoosh", Filename = "sounds/whoosh.ogg", SoundBias = 0.5 },
	{ Name = "subgame_piece_soft", Filename = "sounds/return.ogg", SoundBias = 0.7 },
	{ Name = "subgame_part_drop_light", Filename = "sounds/return.ogg", SoundBias = 0.7 },
	{ Name = "hint_appear", Filename = "sounds/pickup.ogg", SoundBias = 0.6 },
}
