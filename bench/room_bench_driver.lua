-- Driver of room_bench, appended after the test library (tests/fixtures/e2e/e2e_lib.lua): a new
-- profile, the first room, then the garden with its light layer on (unless BENCH_LIGHT is
-- false); after three seconds of rain it marks ten seconds of frames, striking a bolt over the
-- sea every second. Not part of the game.
local ffi = require("ffi")
ffi.cdef[[ void OstrelRoomBenchMark(int phase); ]]

local function InGarden()
	local room = GetRoom()
	return GetCurrentState() == "game" and room ~= nil and room:ItemExists("rm003_gate")
end

local strikes = 0
function BenchStrike()
	strikes = strikes + 1
	-- The pointer wanders along the lawn; the light follows it, the bolt strikes the sky.
	local x = 200 + (strikes * 97) % 620
	E2E_MoveTo(x, 560)
	E2E_ClickAt(x, 90)
	if strikes < 10 then
		DelayScript("BenchStrike()", 1.0)
	else
		ffi.C.OstrelRoomBenchMark(1)
		TakeScreenshot("bench_garden", false)
		DelayScript("HardQuitGame()", 0.2)
	end
end

E2E_STEPS = {
	{ ready = Shown("create_profile"), run = function() E2E_Type("Bench"); E2E_Enter() end },
	{ ready = function() return Visible("ART_Menu") and not Visible("create_profile") end, run = function()
		GoToState("game", "GetGame():StartGame(true)")
	end },
	{ ready = function() return GetCurrentState() == "game" and GetRoom() ~= nil end, run = function()
		GetGame():LoadLevel("rooms/garden.lua")
	end },
	{ ready = InGarden, run = function() GetWorld():SetLightEnabled(BENCH_LIGHT ~= false); E2E_MoveTo(512, 560) end },
	{ run = function() DelayScript("BenchStart()", 3.0) end },
}

function BenchStart()
	ffi.C.OstrelRoomBenchMark(0)
	BenchStrike()
end
