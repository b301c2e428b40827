-- Words the text filter replaces wherever players can type names.
Swear =
{
	{ From = "darn", To = "****" },
	{ From = "blast", To = "*****" },
}
