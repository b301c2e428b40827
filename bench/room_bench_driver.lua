-- Driver of room_bench, appended after the test library (tests/fixtures/e2e/e2e_lib.lua) and the
-- case's settings: a new profile, the first room, then BENCH_ROOM with its light as BENCH_LIGHT
-- says (nil: as the room has it) and, with BENCH_MINIGAME, that minigame started in it. After
-- BENCH_SETTLE seconds it marks BENCH_SECONDS of frames while the pointer wanders along the
-- floor (the light follows it); in the garden with BENCH_STRIKES a bolt strikes the sky every
-- second. With BENCH_TOUR it visits every room instead and reports what it loaded. Not part of
-- the game.
local ffi = require("ffi")
ffi.cdef[[ void OstrelRoomBenchMark(int phase); ]]

local ROOM_ITEMS = { bedroom = "rm001_item_003", workshop = "rm002_clock", garden = "rm003_butterflies",
	cellar = "rm004_cat", tower = "rm005_beacon_lit" }

local function InRoom(name)
	return function()
		local room = GetRoom()
		return GetCurrentState() == "game" and room ~= nil and room:ItemExists(ROOM_ITEMS[name])
	end
end

local moves = 0
function BenchMove()
	moves = moves + 1
	local x = 200 + (moves * 97) % 620
	E2E_MoveTo(x, 560)
	if BENCH_STRIKES and moves % 2 == 0 then E2E_ClickAt(x, 90) end
	if moves < BENCH_SECONDS * 2 then
		DelayScript("BenchMove()", 0.5)
	else
		ffi.C.OstrelRoomBenchMark(1)
		DelayScript("HardQuitGame()", 0.2)
	end
end

function BenchStart()
	ffi.C.OstrelRoomBenchMark(0)
	BenchMove()
end

local TOUR = { "bedroom", "workshop", "garden", "cellar", "tower" }
local toured = 0
function BenchTour()
	toured = toured + 1
	if toured <= #TOUR then
		GetGame():LoadLevel("rooms/" .. TOUR[toured] .. ".lua")
		DelayScript("BenchTour()", 2.0)
	else
		ffi.C.OstrelRoomBenchMark(2)
		DelayScript("HardQuitGame()", 0.2)
	end
end

local function Arrived()
	if BENCH_LIGHT ~= nil then GetWorld():SetLightEnabled(BENCH_LIGHT) end
	E2E_MoveTo(512, 560)
	if BENCH_MINIGAME then GetWorld():StartMinigame(BENCH_MINIGAME) end
end

E2E_STEPS = {
	{ ready = Shown("create_profile"), run = function() E2E_Type("Bench"); E2E_Enter() end },
	{ ready = function() return Visible("ART_Menu") and not Visible("create_profile") end, run = function()
		GoToState("game", "GetGame():StartGame(true)")
	end },
	{ ready = function() return GetCurrentState() == "game" and GetRoom() ~= nil end, run = function()
		if BENCH_TOUR then
			BenchTour()
		else
			GetGame():LoadLevel("rooms/" .. BENCH_ROOM .. ".lua")
		end
	end },
}
if not BENCH_TOUR then
	table.insert(E2E_STEPS, { ready = InRoom(BENCH_ROOM), run = Arrived })
	table.insert(E2E_STEPS, { run = function() DelayScript("BenchStart()", BENCH_SETTLE) end })
end
