-- Room scripts: Lua texts run after a delay when a room is entered. Records without
-- AlwaysRunScript run on the first visit only.
ROOM_SCRIPTS = {
	-- The workshop is dark: the keeper's lamp follows the pointer.
	{ Room = "workshop", Script = "GetWorld():SetLightEnabled(true)", Delay = 0, AlwaysRunScript = true },
	-- The fairy joins the player in the first room: her hint button appears in the HUD.
	{ Room = "bedroom", Script = "FairyJoins()", Delay = 0.5 },
}
