-- Room scripts: Lua texts run after a delay when a room is entered. Records without
-- AlwaysRunScript run on the first visit only.
ROOM_SCRIPTS = {
	-- The workshop is dark: the keeper's lamp follows the pointer.
	{ Room = "workshop", Script = "GetWorld():SetLightEnabled(true)", Delay = 0, AlwaysRunScript = true },
	-- The keeper's note on his signal box goes into the journal.
	{ Room = "workshop", Script = "GetWorld():AddJournalEntry('jn002_002')", Delay = 0, AlwaysRunScript = true },
	-- The fairy joins the player in the first room: her hint button appears in the HUD.
	{ Room = "bedroom", Script = "FairyJoins()", Delay = 0.5 },
	-- Every visit: the room's ambience, opened blockers, the lantern once its parts are in.
	{ Room = "bedroom", Script = "OnRoomVisit('bedroom')", Delay = 0, AlwaysRunScript = true },
	{ Room = "workshop", Script = "OnRoomVisit('workshop')", Delay = 0, AlwaysRunScript = true },
	{ Room = "garden", Script = "OnRoomVisit('garden')", Delay = 0, AlwaysRunScript = true },
	{ Room = "cellar", Script = "OnRoomVisit('cellar')", Delay = 0, AlwaysRunScript = true },
	{ Room = "tower", Script = "OnRoomVisit('tower')", Delay = 0, AlwaysRunScript = true },
	-- The bedroom's chest as its locks left it, and the tutorial's tour ended once it is through.
	{ Room = "bedroom", Script = "RestoreChest()", Delay = 0, AlwaysRunScript = true },
	{ Room = "bedroom", Script = "EndTutorialTour()", Delay = 0, AlwaysRunScript = true },
	-- A step of the tour come back to: its words on the info bar again.
	{ Room = "bedroom", Script = "KeepTourStepText()", Delay = 0, AlwaysRunScript = true },
}
