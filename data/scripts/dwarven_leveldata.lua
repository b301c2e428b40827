-- The dwarven well's level data: the click budget, the quotas (group sizes the preview
-- highlights) and the chances and weights of random specials and colours. The well reads the
-- first record for every level.
DWARVEN_LEVELDATA = {
	{
		Name = "cellar",
		Layout = "levels/collapse_01.lua",
		Clicks_Available = 30,
		Set_Quota_1 = 9,
		Set_Quota_2 = 6,
		Set_Quota_3 = 3,
		Bonus_Target = 9,
		Bonus_Percentage = 0.25,
		-- The demo's levels are laid out by hand: no normal block turns special at random.
		Special_Percentage = 0,
		Color_Red = 2,
		Color_Green = 2,
		Color_Blue = 2,
		Color_Yellow = 1,
		Special_Wild = 1,
		Special_Bomb = 1,
	},
	{
		Name = "unused",
		Clicks_Available = 5,
	},
}
