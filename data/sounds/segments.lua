-- Named music segments.
AudioSegments =
{
	{ Name = "main", File = "sounds/theme_main.ogg", Bias = 0.8, Order = 0, Row = 0 },
}
