-- The butterfly levels: a level is started as butterflies[Name]. Count / 2 pairs and one
-- butterfly without a partner; the pictures are Image .. "001" up to Image .. Types.
BUTTERFLY_DATA = {
	{ Name = "BUTTERFLY1", UI = "BUTTERFLY1", Image = "butterfly_", Count = 12, Types = 10,
	  SpeedMin = 0.3, SpeedMax = 0.5, SitTimeMin = 7, SitTimeMax = 10, MaxSine = 0.05, BobHeight = 0.0125 },
}
