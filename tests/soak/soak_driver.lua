-- Soak driver, run after the test library (tests/fixtures/e2e/e2e_lib.lua) by the console script
-- that tests/soak/soak.sh writes: random clicks, drags, pointer moves and keys from a seeded generator for
-- SOAK_SECONDS, while a director moves the game every SOAK_PHASE seconds between the main menu,
-- the rooms, their minigames and the replay list. Quits requested by the random input (the
-- menu's Quit, the pause pop-up) are logged and refused; the driver quits at the end. Not part
-- of the game.

SOAK_SEED = SOAK_SEED or 20261214
SOAK_SECONDS = SOAK_SECONDS or 600
SOAK_PHASE = SOAK_PHASE or 30

-- A 31-bit linear congruential generator: the same input on every machine for one seed.
local seed = SOAK_SEED
local function Rand(n)
	seed = (seed * 1103515245 + 12345) % 2147483648
	return math.floor(seed / 65536) % n
end

local ROOMS = { "bedroom", "workshop", "garden", "cellar", "tower" }
local MINIGAMES = {
	"simonsays[ss011a]", "simonsays[ss018a]", "simonsays[ss003a]", "count_chimes", "count_goblin",
	"count_mushroom", "jigsaw[jg001a]", "picture_swap[psw_harbour]", "part_swap[ps002a]",
	"butterflies[BUTTERFLY1]", "counterfeit[cf001a]", "tripeaks[tp_cellar]", "mahjong[RJ_CELLAR_1]",
	"collapse[cl_cellar_01]", "combination[cb020a]", "combination[cb017b_2]", "experiment[ex001a]",
	"hidden_object[rooms/ho_tower.lua]",
}
-- F3/F4 write screenshots, F11 opens the console: left out.
local KEYS = { "Escape", "Space", "Enter", "Backspace", "Tab", "Right", "Left", "Down", "Up", "PageUp", "PageDown",
	"Delete", "F1", "F2", "F9", "F10" }

local started = 0
local actions = 0
local RealQuit = nil

local function Elapsed()
	return os.time() - started
end

local function Log(text)
	LOG("SOAK: " .. text)
end

-- A press, a few moves across frames, a release: a drag between two random points.
local function Drag(x0, y0, x1, y1, steps, i)
	if i == 0 then
		E2E_MoveTo(x0, y0)
		E2E_PressAt(x0, y0)
	end
	local x = math.floor(x0 + (x1 - x0) * (i + 1) / steps)
	local y = math.floor(y0 + (y1 - y0) * (i + 1) / steps)
	E2E_MoveTo(x, y)
	if i + 1 < steps then
		DelayScript(string.format("SoakDragStep(%d, %d, %d, %d, %d, %d)", x0, y0, x1, y1, steps, i + 1), 0.03)
	else
		E2E_ReleaseAt(x1, y1)
	end
end
function SoakDragStep(x0, y0, x1, y1, steps, i)
	Drag(x0, y0, x1, y1, steps, i)
end

local function RandomAction()
	actions = actions + 1
	local pick = Rand(100)
	local x, y = Rand(1024), Rand(768)
	if pick < 50 then
		E2E_MoveTo(x, y)
		E2E_ClickAt(x, y)
	elseif pick < 65 then
		Drag(x, y, Rand(1024), Rand(768), 2 + Rand(6), 0)
	elseif pick < 75 then
		E2E_MoveTo(x, y)
	elseif pick < 95 then
		E2E_Key(KEYS[Rand(#KEYS) + 1])
	else
		local letter = string.char(97 + Rand(26))
		E2E_Key(letter)
		E2E_Type(letter)
	end
end

-- The director: each phase puts the game somewhere, the random input plays on from there.
local PHASES = { "menu", "minigame", "replay", "room", "minigame" }
local phase = 0
local function Direct()
	phase = phase + 1
	local kind = PHASES[(phase - 1) % #PHASES + 1]
	local state = GetCurrentState()
	if kind == "menu" then
		Log("phase " .. phase .. " menu (from " .. state .. ")")
		GoToState("menu")
	elseif kind == "replay" then
		Log("phase " .. phase .. " replay list (from " .. state .. ")")
		GoToState("minidemo")
	else
		local room = "rooms/" .. ROOMS[Rand(#ROOMS) + 1] .. ".lua"
		Log("phase " .. phase .. " room " .. room .. " (from " .. state .. ")")
		if state == "game" and GetGame() then
			GetGame():LoadLevel(room)
		else
			GoToState("game", "GetGame():StartGame(false)")
			DelayScript("SoakRoom('" .. room .. "')", 3.0)
		end
		if kind == "minigame" then
			DelayScript("SoakMinigame('" .. MINIGAMES[Rand(#MINIGAMES) + 1] .. "')", 6.0)
		end
	end
end

function SoakRoom(room)
	if GetCurrentState() == "game" and GetGame() then
		GetGame():LoadLevel(room)
	end
end

function SoakMinigame(id)
	local world = GetCurrentState() == "game" and GetWorld()
	if world then
		Log("minigame " .. id)
		world:StartMinigame(id)
	else
		Log("minigame " .. id .. " not started in " .. GetCurrentState())
	end
end

-- The tour, before the random play: every room, every minigame (each started in a room) and the
-- replay list once, SOAK_TOURS times, so that the random play finds them loaded before.
SOAK_TOURS = SOAK_TOURS or 1
local tour = {}
local function Visit(delay, run) tour[#tour + 1] = { delay = delay, run = run } end
for round = 1, SOAK_TOURS do
	Visit(2.0, function() GoToState("game", "GetGame():StartGame(false)") end)
	for r, room in ipairs(ROOMS) do
		Visit(0.6, function() SoakRoom("rooms/" .. room .. ".lua") end)
		for i = r, #MINIGAMES, #ROOMS do
			Visit(0.8, function() SoakMinigame(MINIGAMES[i]) end)
		end
	end
	Visit(1.0, function() GoToState("minidemo") end)
	Visit(1.0, function() GoToState("menu") end)
	Visit(0.0, function() Log("tour " .. round .. " done after " .. Elapsed() .. " s") end)
end

local nextPhase = 0
function SoakTick()
	local t = Elapsed()
	if t >= SOAK_SECONDS then
		Log("done after " .. actions .. " actions, " .. phase .. " phases")
		RealQuit()
		return
	end
	-- The next tick is queued first: a slow load stopped by the script time limit loses only
	-- this one.
	DelayScript("SoakTick()", 0.05 + Rand(10) * 0.02)
	if t >= nextPhase then
		nextPhase = nextPhase + SOAK_PHASE
		Direct()
	end
	RandomAction()
end

function SoakTour(i)
	local visit = tour[i]
	if not visit then
		nextPhase = Elapsed()
		SoakTick()
		return
	end
	DelayScript("SoakTour(" .. (i + 1) .. ")", visit.delay)
	visit.run()
end

E2E_STEPS = {
	{ ready = E2E_Shown("create_profile"), run = function() E2E_Type("Soak"); E2E_Key("Enter") end },
	{ ready = E2E_MenuReady, run = function()
		RealQuit = HardQuitGame
		function HardQuitGame()
			Log("quit refused in " .. GetCurrentState())
		end
		started = os.time()
		Log("start seed=" .. SOAK_SEED .. " seconds=" .. SOAK_SECONDS)
		SoakTour(1)
	end },
}
