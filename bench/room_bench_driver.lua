-- Driver of room_bench, appended after the test library (tests/fixtures/e2e/e2e_lib.lua) and the
-- case's settings: a new profile, then with BENCH_MENU the main menu as it waits for input;
-- otherwise the first room, then BENCH_ROOM with its light as BENCH_LIGHT says (nil: as the room
-- has it) and, with BENCH_MINIGAME, that minigame started in it. After BENCH_SETTLE seconds it
-- measures BENCH_SECONDS of frames (in a room while the pointer wanders along the floor, the light
-- following it; in the garden with BENCH_STRIKES a bolt strikes the sky every second) and writes
-- the figures as "key=value" lines to room_bench_result.txt. With BENCH_TOUR it visits every room
-- instead and writes the heap's size. Not part of the game.
local ffi = require("ffi")
-- Redeclared functions keep their first declaration: each is called through a cast of its own.
ffi.cdef[[
typedef struct { long sec; long nsec; } RoomBenchTime;
typedef struct { size_t arena, ordblks, smblks, hblks, hblkhd, usmblks, fsmblks, uordblks, fordblks, keepcost; } RoomBenchHeap;
int clock_gettime(int clock, void* time);
void* SDL_GL_GetProcAddress(const char* name);
RoomBenchHeap mallinfo2(void);
]]
local gettime = ffi.cast("int (*)(int, RoomBenchTime*)", ffi.C.clock_gettime)
local CLOCK_MONOTONIC, CLOCK_PROCESS_CPUTIME_ID, CLOCK_THREAD_CPUTIME_ID = 1, 2, 3

local function Seconds(clock)
	local t = ffi.new("RoomBenchTime")
	gettime(clock, t)
	return tonumber(t.sec) + tonumber(t.nsec) * 1e-9
end

local function GL(name, type)
	return ffi.cast(type, ffi.C.SDL_GL_GetProcAddress(name))
end

-- Fragments drawn between the marks (GL_SAMPLES_PASSED), clears not counted.
local GL_SAMPLES_PASSED, GL_QUERY_RESULT = 0x8914, 0x8866
local query = ffi.new("unsigned int[1]")
local function BeginFills()
	GL("glGenQueries", "void (*)(int, unsigned int*)")(1, query)
	GL("glBeginQuery", "void (*)(unsigned int, unsigned int)")(GL_SAMPLES_PASSED, query[0])
end
local function EndFills()
	GL("glEndQuery", "void (*)(unsigned int)")(GL_SAMPLES_PASSED)
	local samples = ffi.new("unsigned int[1]")
	GL("glGetQueryObjectuiv", "void (*)(unsigned int, unsigned int, unsigned int*)")(query[0], GL_QUERY_RESULT, samples)
	return tonumber(samples[0])
end

local function WriteResult(values)
	local out = io.open("room_bench_result.txt", "w")
	for key, value in pairs(values) do
		out:write(key, "=", string.format("%.9g", value), "\n")
	end
	out:close()
end

-- Frames counted by a hidden panel's fade of a thousandth of a second, renewed at each frame.
local frames, clock = 0, nil
function RoomBenchFrame()
	frames = frames + 1
	AddUIXFade(clock, -1, 0.001, Vec2(1, 1), "RoomBenchFrame()")
end

local start = nil
local function MarkStart()
	clock = clock or E2E_Clock("_room_bench")
	RoomBenchFrame()
	BeginFills()
	start = { frames = frames, wall = Seconds(CLOCK_MONOTONIC), thread = Seconds(CLOCK_THREAD_CPUTIME_ID),
		process = Seconds(CLOCK_PROCESS_CPUTIME_ID) }
end

local function MarkEnd()
	local screens = EndFills() / (1024 * 768)
	WriteResult({ frames = frames - start.frames, wall = Seconds(CLOCK_MONOTONIC) - start.wall,
		thread = Seconds(CLOCK_THREAD_CPUTIME_ID) - start.thread,
		process = Seconds(CLOCK_PROCESS_CPUTIME_ID) - start.process, screens = screens })
end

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
	if not BENCH_MENU then
		local x = 200 + (moves * 97) % 620
		E2E_MoveTo(x, 560)
		if BENCH_STRIKES and moves % 2 == 0 then E2E_ClickAt(x, 90) end
	end
	if moves < BENCH_SECONDS * 2 then
		DelayScript("BenchMove()", 0.5)
	else
		MarkEnd()
		DelayScript("HardQuitGame()", 0.2)
	end
end

function BenchStart()
	MarkStart()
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
		local heap = ffi.C.mallinfo2()
		WriteResult({ heap_kb = tonumber(heap.uordblks + heap.hblkhd) / 1024,
			heap_free_kb = tonumber(heap.fordblks) / 1024 })
		DelayScript("HardQuitGame()", 0.2)
	end
end

local function Arrived()
	if BENCH_LIGHT ~= nil then GetWorld():SetLightEnabled(BENCH_LIGHT) end
	E2E_MoveTo(512, 560)
	if BENCH_MINIGAME then GetWorld():StartMinigame(BENCH_MINIGAME) end
end

local function InMenu()
	return E2E_Visible("ART_Menu") and not E2E_Visible("create_profile")
end

E2E_STEPS = {
	{ ready = E2E_Shown("create_profile"), run = function() E2E_Type("Bench"); E2E_Key("Enter") end },
}
if BENCH_MENU then
	table.insert(E2E_STEPS, { ready = InMenu, run = function() DelayScript("BenchStart()", BENCH_SETTLE) end })
else
	table.insert(E2E_STEPS, { ready = InMenu, run = function() GoToState("game", "GetGame():StartGame(true)") end })
	table.insert(E2E_STEPS, { ready = function() return GetCurrentState() == "game" and GetRoom() ~= nil end,
		run = function()
			if BENCH_TOUR then
				BenchTour()
			else
				GetGame():LoadLevel("rooms/" .. BENCH_ROOM .. ".lua")
			end
		end })
end
if not BENCH_TOUR and not BENCH_MENU then
	table.insert(E2E_STEPS, { ready = InRoom(BENCH_ROOM), run = Arrived })
	table.insert(E2E_STEPS, { run = function() DelayScript("BenchStart()", BENCH_SETTLE) end })
end
