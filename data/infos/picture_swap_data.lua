-- Picture-swap levels: a level's panel holds "swap_image", whose picture is cut into Rows x
-- Columns tokens; NextLevel chains the levels, the last one shows the whole picture.
PICTURE_SWAP_DATA = {
	{ Name = "psw_harbour", Image = "ps_harbour", UI = "psw_harbour", Rows = 3, Columns = 3, X = 0.25, Y = 0.1, Width = 0.5, Height = 0.666667, NextLevel = "psw_garden" },
	{ Name = "psw_garden", Image = "ps_garden", UI = "psw_garden", Rows = 4, Columns = 4, X = 0.25, Y = 0.1, Width = 0.5, Height = 0.666667 },
}
