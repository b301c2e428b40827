-- Minigame numbers: a minigame records being started and completed in the profile under
-- Number + 100. The demo holds no minigames yet.
MINIGAME_DATA = {
}
