-- Number sprites of the tripeaks table's flying scores: the glyph strip drawn by tools/gen_pictures
-- (36 x 64 pixel digits, a 12 pixel separator, an empty glyph and a minus in a 512 x 64 picture).
Number = {
	Image = "effects/clicknum.png",
	Size = { 0.0234375, 0.0833333 },
	Coords = { 0, 0.0703125, 0.140625, 0.2109375, 0.28125, 0.3515625, 0.421875, 0.4921875, 0.5625, 0.6328125,
		0.703125, 0.7265625, 0.7265625, 0.796875 },
}
