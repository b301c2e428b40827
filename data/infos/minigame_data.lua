-- Minigame numbers: a minigame records being started and completed in the profile under
-- Number + 100. The demo holds no minigames yet.
MINIGAME_DATA = {
	{ Name = "jg001a", Group = "garden", Number = 60 },
	{ Name = "psw_harbour", Group = "garden", Number = 61 },
	{ Name = "ps002a", Group = "workshop", Number = 62 },
}
