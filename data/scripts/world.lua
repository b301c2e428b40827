-- The playing world's item scripts: close-ups opened with a key, items taken from a close-up,
-- and the stand-in minigame. Loaded by scripts/console.lua.

-- Close-ups that open from a room item once its key has been used on it; the trigger records
-- the use in the profile (trigger n is profile variable 550 + n).
CLOSE_UPS =
{
	rm001_chest = { closeUp = "cu001_item001", key = "rm001_item_003", trigger = 11 },
}

local function IsUnlocked(entry)
	return ZAVVars.GetInt(550 + entry.trigger) == 1
end

local function CloseUpPath(name)
	return "rooms/" .. name .. ".lua"
end

-- The select script of a room item that shows a close-up: locked until its key has been used.
function OpenCloseUp(name)
	local world = GetWorld()
	if world == nil then
		return
	end
	for _, entry in pairs(CLOSE_UPS) do
		if entry.closeUp == name and not IsUnlocked(entry) then
			ShowItemText("TEXT_" .. name .. "_locked")
			return
		end
	end
	world:StartZoomin(CloseUpPath(name))
end

-- The drop script of such an item: its key is used up and the close-up opens.
function UnlockCloseUp(target, dropped)
	local world = GetWorld()
	local entry = CLOSE_UPS[target]
	if world == nil then
		return
	end
	if entry == nil or entry.key ~= dropped then
		world:ShowRandomFailText()
		return
	end
	ZAVVars.SetInt(550 + entry.trigger, 1)
	GetInventory():SetItemUsed(dropped)
	world:StartZoomin(CloseUpPath(entry.closeUp))
end

-- An item of a close-up that becomes another inventory item when taken; it leaves the close-up
-- when it lands in the bar.
function TakeFromCloseUp(roomItem, item)
	local world = GetWorld()
	if world then
		world:AddDifferentItem(roomItem, item)
	end
end

-- A plain pickup: the item flies into the inventory bar and leaves the room.
if PickupItem == nil then
	function PickupItem(id)
		local world = GetWorld()
		if world then
			world:TransitionToInventory(id)
			world:DeleteItem(id)
		end
	end
end

-- The stand-in minigame (kind "experiment" until the real one exists), for the console:
-- StartStandInMinigame()
function StartStandInMinigame()
	local world = GetWorld()
	if world then
		world:StartMinigame("experiment[standin]")
	end
end

-- An item's select script or a minigame's end script: the minigame "kind[param]" opens over
-- the room (or over the open close-up).
function StartMinigame(id)
	local world = GetWorld()
	if world then
		world:StartMinigame(id)
		MinigameOpened(id)
	end
end

-- A passage on the room picture (a door, a hatch, a path): the room "rooms/<name>.lua" fades in.
function GoToRoom(name)
	local game = GetGame()
	if game then
		game:LoadLevel("rooms/" .. name .. ".lua")
	end
end

-- The skip button of a running minigame's control panel.
function SkipMinigame()
	local world = GetWorld()
	if world then
		world:SkipMinigame()
	end
end

-- A line of text about a room item in the HUD's info bar: it stays for the bar's display time,
-- even while the pointer rests on an item whose name would show.
function ShowItemText(text)
	local world = GetWorld()
	if world then
		world:SetInfoBarText(text, true)
	end
end

-- Blockers: a room item that stands in the way until its item is dropped on it; then it goes
-- and the items it hid appear. Texts are "OK_<blocker>" and "FAIL_<blocker>"; the trigger
-- records the opening in the profile (trigger n is profile variable 550 + n).
BLOCKERS =
{
	rm003_gate = { item = "rm003_shell", trigger = 12, show = "rm003_path" },
}

local function ShowItems(world, hide, show, show2)
	if hide ~= nil and hide ~= "" then
		world:DeleteItem(hide)
	end
	for _, name in ipairs({ show, show2 }) do
		if name ~= nil and name ~= "" then
			world:SetItemVisible(name, true)
			world:SetItemShown(name, true)
		end
	end
end

function BlockerItemClicked(blocker, hide, show, show2)
	ShowItemText("FAIL_" .. blocker)
end

function BlockerItemDropped(blocker, dropped, hide, show, show2, showText)
	local world = GetWorld()
	local entry = BLOCKERS[blocker]
	if world == nil then
		return
	end
	if entry == nil or entry.item ~= dropped then
		if showText then
			ShowItemText("FAIL_" .. blocker)
		end
		return
	end
	ZAVVars.SetInt(550 + entry.trigger, 1)
	GetInventory():SetItemUsed(dropped)
	ShowItems(world, hide, show, show2)
	if showText then
		ShowItemText("OK_" .. blocker)
	end
end

-- A room's script on every visit: what opened blockers showed stays shown (the room keeps the
-- blocker itself away).
function RestoreBlockers()
	local world = GetRoom()
	if world == nil then
		return
	end
	for blocker, entry in pairs(BLOCKERS) do
		if ZAVVars.GetInt(550 + entry.trigger) == 1 and world:ItemExists(entry.show) then
			world:DeleteItem(blocker)
			world:SetItemVisible(entry.show, true)
		end
	end
end

-- Multi-part items: a room item that is one piece of an inventory item flies into the bar as
-- that item (its counter goes up when the piece lands); the taken pieces are counted in a
-- profile variable.
PARTS =
{
	rm001_lens_1 = { item = "rm001_item_011", count = 600 },
	rm001_lens_2 = { item = "rm001_item_011", count = 600 },
	rm001_lens_3 = { item = "rm001_item_011", count = 600 },
}
-- Seconds a piece needs to land in the bar before the lantern may take it.
PART_LANDING_TIME = 3

function PickupPart(id)
	local world = GetWorld()
	local entry = PARTS[id]
	if world == nil or entry == nil then
		return
	end
	world:AddDifferentItem(id, entry.item)
	world:DeleteItem(id)
	local taken = ZAVVars.GetInt(entry.count) + 1
	ZAVVars.SetInt(entry.count, taken)
	DelayScript("AssembleLanternAfterPart(" .. entry.count .. ", " .. taken .. ")", PART_LANDING_TIME)
end

-- Only when no piece was taken since this one: every piece taken has landed by then.
function AssembleLanternAfterPart(count, taken)
	if ZAVVars.GetInt(count) == taken then
		AssembleLantern()
	end
end

-- The keeper's lantern burns again once it has its whole lens and oil: the lens and one fill of
-- the oil can go into it, and the broken lantern becomes the working one.
LANTERN =
{
	broken = "rm001_item_008",
	working = "rm001_lantern_lit",
	lens = "rm001_item_011",
	lensPieces = 3,
	lensCount = 600,
	oil = "rm002_oilcan",
}

function IsLanternReady()
	local inventory = GetInventory()
	return inventory:IsItemUnused(LANTERN.broken) and inventory:IsItemUnused(LANTERN.lens)
		and ZAVVars.GetInt(LANTERN.lensCount) >= LANTERN.lensPieces and inventory:IsItemUnused(LANTERN.oil)
end

-- The lantern handed out by the chest: put together once it has landed, if its parts are in.
function AssembleLanternWhenLanded()
	DelayScript("AssembleLantern()", PART_LANDING_TIME)
end

-- The oil can (or any whole part of the lantern) taken in a room: the lantern is put together
-- once it has landed, if it is the last part missing.
function PickupLanternPart(id)
	PickupItem(id)
	AssembleLanternWhenLanded()
end

function AssembleLantern()
	local world = GetRoom()
	if world == nil or not IsLanternReady() then
		return false
	end
	local inventory = GetInventory()
	inventory:SetItemUsed(LANTERN.lens)
	inventory:SetItemUsed(LANTERN.oil)
	inventory:SetItemUsed(LANTERN.broken)
	world:AddCenterItem(LANTERN.working)
	ShowItemText("TEXT_rm001_lantern_lit")
	return true
end

-- Room items that take an inventory item: the item is used up, the lock opens (lock n is profile
-- variable 500 + n) and the entry's script runs; with "texts" "OK_<target>" shows, and a wrong
-- item shows "FAIL_<target>" (else a random failure line).
USES =
{
	rm002_clock = { item = "rm002_gear", lock = 2, script = "StartMinigame('count_chimes')", locked = "TEXT_rm002_clock_locked" },
	rm005_beacon = { item = LANTERN.working, lock = 3, script = "LightBeacon()", texts = true },
}

function UseItemOn(target, dropped)
	local world = GetWorld()
	local entry = USES[target]
	if world == nil or entry == nil then
		return
	end
	if dropped ~= entry.item then
		if entry.texts then
			ShowItemText("FAIL_" .. target)
		else
			world:ShowRandomFailText()
		end
		return
	end
	ZAVVars.Unlock(entry.lock)
	GetInventory():SetItemUsed(dropped)
	if entry.texts then
		ShowItemText("OK_" .. target)
	end
	DelayScript(entry.script, 0)
end

-- The drop script of a room item that takes nothing: the held item flies back with one of the
-- world's failure lines.
function NothingToUse(target, dropped)
	local world = GetWorld()
	if world then
		world:ShowRandomFailText()
	end
end

-- The select script of such a target: its script once the item is in, else the "locked" text.
function PlayOnceUsed(target)
	local entry = USES[target]
	if entry == nil then
		return
	end
	if ZAVVars.GetInt(500 + entry.lock) == 1 then
		DelayScript(entry.script, 0)
	elseif entry.locked then
		ShowItemText(entry.locked)
	end
end

-- The end of the game: the beacon burns, the fairy says so once (her dialogue's last line opens
-- the final story), the keeper's last note is read in the final picture story, and its last page
-- opens the credits.
FINAL_STORY = "THEME_F_000"
FINAL_STORY_DELAY = 2
BEACON =
{
	dark = "rm005_beacon",
	lit = "rm005_beacon_lit",
	lock = 3,
	dialogue = "rm005_fairy_1a",
	dialogueSeen = 13,  -- trigger: profile variable 550 + n
	finished = 53,      -- the final story was read to its end
}

function IsBeaconLit()
	return ZAVVars.GetInt(500 + BEACON.lock) == 1
end

-- The dark beacon gives way to the burning one.
function ShowBeaconLit()
	local world = GetRoom()
	if world == nil or not world:ItemExists(BEACON.lit) then
		return
	end
	if world:ItemExists(BEACON.dark) then
		world:DeleteItem(BEACON.dark)
	end
	world:SetItemVisible(BEACON.lit, true)
	world:SetItemShown(BEACON.lit, true)
end

-- What the player still carries once the beacon burns is of no more use to the story: it is put
-- away, so the bar is empty at the end.
LEFTOVERS = { "rm002_oilcan", "rm002_gear", "rm002_cog", "rm003_feather", "rm004_bottle", "rm004_coin", "ho_compass",
	"rm005_bell" }

function PutAwayLeftovers()
	local inventory = GetInventory()
	for _, id in ipairs(LEFTOVERS) do
		if inventory:IsInInventory(id) then
			inventory:DeleteItem(id)
		end
	end
end

function LightBeacon()
	PutAwayLeftovers()
	ShowBeaconLit()
	local seen = 550 + BEACON.dialogueSeen
	if ZAVVars.GetInt(seen) == 1 then
		DelayScript("StartFinalStory()", FINAL_STORY_DELAY)
		return
	end
	ZAVVars.SetInt(seen, 1)
	DelayScript("StartDialogue('" .. BEACON.dialogue .. "')", FINAL_STORY_DELAY)
end

-- A visit of the tower once the beacon burns: it stays lit, and a game left before the final
-- story was read to its end goes on to it.
function RestoreBeacon()
	if not IsBeaconLit() then
		return
	end
	PutAwayLeftovers()
	ShowBeaconLit()
	if ZAVVars.GetInt(BEACON.finished) ~= 1 then
		LightBeacon()
	end
end

function StartFinalStory()
	local game = GetGame()
	if game then
		game:StartPictureCutscene(FINAL_STORY)
	end
end

-- Ambience loops of the rooms (the garden has its own), started on every visit.
ROOM_AMBIENCE =
{
	bedroom = { "ambient_wind" },
	workshop = { "ambient_fire" },
	tower = { "ambient_wind" },
}

function StartAmbience(room)
	local world = GetRoom()
	local sounds = ROOM_AMBIENCE[room]
	if world == nil or sounds == nil then
		return
	end
	for _, name in ipairs(sounds) do
		world:AddAmbient(name)
	end
end

-- Room items that start a minigame: once the player has solved (or skipped) it, the item takes
-- its record for the solved state ("<item>_done"), which names it so and starts nothing; where
-- the room has a layer of that name (a picture of the solved state), that layer takes the item's
-- place. Every visit and the end scripts of these minigames' panels apply it.
SOLVED_ITEMS =
{
	rm002_stove = "simonsays[ss011a]",
	rm002_clock = "count_chimes",
	rm002_mosaic = "part_swap[ps002a]",
	rm002_switches = "combination[cb020a]",
	rm002_clockwork = "combination[cb017b_2]",
	rm003_butterflies = "butterflies[BUTTERFLY1]",
	rm003_goblin_door = "count_goblin",
	rm003_mushrooms = "count_mushroom",
	rm003_puzzle = "jigsaw[jg001a]",
	rm003_easel = "picture_swap[psw_harbour]",
	rm004_coin_box = "counterfeit[cf001a]",
	rm004_well = "collapse[cl_cellar_01]",
	rm004_cards = "tripeaks[tp_cellar]",
	rm004_runes = "mahjong[RJ_CELLAR_1]",
	rm004_flasks = "experiment[ex001a]",
	rm005_harp = "simonsays[ss018a]",
	rm005_musicbox = "simonsays[ss003a]",
	rm005_attic = "hidden_object[rooms/ho_tower.lua]",
}

function RestoreSolvedItems()
	local room = GetRoom()
	if room == nil then
		return
	end
	for item, minigame in pairs(SOLVED_ITEMS) do
		local done = item .. "_done"
		if room:ItemExists(item) and IsMinigameCompleted(minigame) then
			if room:ItemExists(done) then
				room:DeleteItem(item)
				room:SetItemVisible(done, true)
				room:SetItemShown(done, true)
			else
				room:SetItemData(item, done)
				room:SetItemVisible(item, true)
			end
		end
	end
end

-- The select script of a solved item's record: a line about it.
function ShowSolvedText(id)
	ShowItemText("TEXT_" .. id)
end

-- Every visit of a room: its ambience, opened blockers, solved minigames' items, and the lantern
-- put together once its parts are all in the bar.
function OnRoomVisit(room)
	StartAmbience(room)
	RestoreBlockers()
	RestoreSolvedItems()
	AssembleLantern()
	if room == "tower" then
		RestoreBeacon()
	end
end

-- ---- The bedroom's tour (the tutorial's guided part) ----------------------------------------
-- The chest: locked ("rm001_chest"), then open ("rm001_chest_open", whose inside is searched in
-- the close-up "cu001_item010"), then holding the lantern's lens frame (the lock "cb001a" that
-- takes the whole lens), then empty. Trigger n is profile variable 550 + n; a minigame's
-- completion is its number + 100.
CHEST =
{
	closed = "rm001_chest",
	open = "rm001_chest_open",
	lockSolved = 200,
	frameSolved = 205,
	searched = 21,
	closeUp = "cu001_item010",
}
local COMPLETED = 23232323

local function ChestRecord()
	if ZAVVars.GetInt(CHEST.frameSolved) == COMPLETED then
		return "rm001_chest_empty"
	elseif ZAVVars.GetInt(550 + CHEST.searched) == 1 then
		return "rm001_chest_frame"
	end
	return CHEST.open
end

-- Every visit and every lock solved: the chest as its locks left it (opening fades it in).
function RestoreChest()
	local room = GetRoom()
	if room == nil or ZAVVars.GetInt(CHEST.lockSolved) ~= COMPLETED or not room:ItemExists(CHEST.open) then
		return
	end
	room:SetItemData(CHEST.open, ChestRecord())
	room:SetItemVisible(CHEST.open, true)
	if room:ItemExists(CHEST.closed) then
		room:DeleteItem(CHEST.closed)
		room:SetItemShown(CHEST.open, true)
	end
end

-- The open chest's inside is looked at once; from then on the chest holds the lens frame.
function SearchChest()
	local room = GetRoom()
	if room == nil then
		return
	end
	ZAVVars.SetInt(550 + CHEST.searched, 1)
	room:StartZoomin("rooms/" .. CHEST.closeUp .. ".lua")
	RestoreChest()
end

-- The lens put into its frame stays in the lantern's keeping: it no longer needs to be in the bar.
local LanternReadyFromBar = IsLanternReady
function IsLanternReady()
	if ZAVVars.GetInt(CHEST.frameSolved) ~= COMPLETED then
		return LanternReadyFromBar()
	end
	local inventory = GetInventory()
	return inventory:IsItemUnused(LANTERN.broken) and inventory:IsItemUnused(LANTERN.oil)
		and ZAVVars.GetInt(LANTERN.lensCount) >= LANTERN.lensPieces
end

-- The frame seen in the chest's close-up: the lens goes in from the room, where the chest holds it.
function LensOnCloseUpFrame(target, dropped)
	if dropped == LANTERN.lens then
		ShowItemText("TEXT_cu001_frame_lens")
	else
		NothingToUse(target, dropped)
	end
end

-- The wall lamp: its glow shows where pieces of the lens still lie.
function LightLamp()
	local room = GetRoom()
	ShowItemText("TEXT_rm001_lamp")
	if room == nil then
		return
	end
	for piece in pairs(PARTS) do
		if room:ItemExists(piece) then
			room:SetItemSparkling(piece, true)
		end
	end
end

-- Calls the global function `name` once the close-up showing `item` is closed, asking every
-- half second at most `tries` times. The game screen times it: a delayed script would hold the
-- close-up open.
function WhenCloseUpLeft(item, name, tries)
	local world = GetWorld()
	if world == nil or tries <= 0 then
		return
	end
	if not world:ItemExists(item) then
		local call = _G[name]
		if type(call) == "function" then
			call()
		end
		return
	end
	AddUIDelayScript(GetUIMan():GetPanel("game_screen"), 0.5,
		string.format("WhenCloseUpLeft(%q, %q, %d)", item, name, tries - 1))
end

-- The keeper's notes on the shelf: once read, the fairy talks about them when the close-up is left.
-- The game moves the tutorial on to the window's step when the dialogue named `dialogue` closes:
-- heard away from the tour's shelf, the same lines come under the name `aside`.
NOTES =
{
	dialogue = "rm001_fairy_3a",
	aside = "rm001_fairy_3a_aside",
	seen = 22,
	item = "cu001_notes",
	tries = 600,
}
-- The notes read, their dialogue waiting for the close-up to be left.
local notesPending = false

function ReadKeeperNotes()
	ShowItemText("TEXT_cu001_notes")
	if ZAVVars.GetInt(550 + NOTES.seen) ~= 1 then
		notesPending = true
		WhenCloseUpLeft(NOTES.item, "StartNotesDialogue", NOTES.tries)
	end
end

function StartNotesDialogue()
	notesPending = false
	if ZAVVars.GetInt(550 + NOTES.seen) == 1 then
		return
	end
	ZAVVars.SetInt(550 + NOTES.seen, 1)
	StartDialogue(IsTourAtShelf() and NOTES.dialogue or NOTES.aside)
end

-- The fairy's greeting: the game moves the tutorial on from its first step when the dialogue named
-- `greeting` closes; once the tutorial has gone on, the same lines come under the name `again`.
FAIRY_GREETING = { greeting = "rm001_fairy_2a", again = "rm001_fairy_2a_again" }

function TalkToFairy()
	StartDialogue(ZAVVars.GetInt(ZAVVars.TUTORIAL_STEP) == 0 and FAIRY_GREETING.greeting or FAIRY_GREETING.again)
end

-- The window's view of the dark tower; the tutorial's tour ends when it is left.
function LookOutOfWindow()
	OpenCloseUp("cu001_item006b")
	WhenCloseUpLeft("cu001_tower", "EndTutorialTour", NOTES.tries)
end

-- The tutorial's pop-up with a text of the tour; a click closes it.
local function ShowTourText(key)
	local panel = GetUIMan():GetPanel("tutorial_popup")
	local label = panel and panel:GetWidgetByName("text_label")
	if label == nil then
		return
	end
	label:SetText(key)
	START_POPUP("tutorial_popup", "main_panel")
end

-- The guided part's last step (18) is the end of the tutorial: the fairy's button and the journal
-- are shown in the tutorial's pop-up, one after the other, and the fairy wishes luck.
TUTORIAL_TOUR_END = 18
TUTORIAL_FINISHED = 19

function EndTutorialTour()
	local room = GetRoom()
	if room == nil or ZAVVars.GetInt(25) ~= TUTORIAL_TOUR_END then
		return
	end
	room:SkipTutorial()
	room:SetInfoBarText("TUTORIAL_TEXT_12", true)
	ShowTourTexts({ "TUTORIAL_TEXT_9", "TUTORIAL_TEXT_10" })
end

-- The texts shown in the tutorial's pop-up in turn, each once the one before is closed.
local tourTexts = {}
function ShowTourTexts(keys)
	tourTexts = keys
	NextTourText()
end

function NextTourText()
	local panel = GetUIMan():GetPanel("tutorial_popup")
	if panel == nil or #tourTexts == 0 or GetRoom() == nil then
		return
	end
	if not panel:GetIsVisible() then
		ShowTourText(table.remove(tourTexts, 1))
	end
	AddUIDelayScript(GetUIMan():GetPanel("game_screen"), 0.1, "NextTourText()")
end

-- The tour's spotlights on the lamp, the lens frame and the shelf open no pop-up of their own:
-- their texts are shown in it as those steps begin (a moment after, so that a pop-up closed by
-- the same click has gone). The tutorial calls OnTutorialStep at every step it enters.
TOUR_STEP_TEXTS = { [7] = "TUTORIAL_TEXT_3", [9] = "TUTORIAL_TEXT_4", [12] = "TUTORIAL_TEXT_7" }
TOUR_SHELF_STEPS = { [12] = true, [13] = true }
TOUR_NOTES_STEP = 14
TOUR_TEXT_DELAY = 0.1
-- Notes read before the tour came to the shelf: the fairy tells of them once the shelf is left.
local notesReadBefore = false

local function TourStep()
	return ZAVVars.GetInt(ZAVVars.TUTORIAL_STEP)
end

-- The tour waits at the shelf, or for the notes read there.
function IsTourAtShelf()
	local step = TourStep()
	return TOUR_SHELF_STEPS[step] == true or step == TOUR_NOTES_STEP
end

function RetellKeeperNotes()
	if TourStep() == TOUR_NOTES_STEP then
		StartDialogue(NOTES.dialogue)
	end
end

function ShowTourStepText(step)
	if TourStep() == step and GetRoom() ~= nil then
		ShowTourText(TOUR_STEP_TEXTS[step])
	end
end

-- The words of the tour's steps that wait for the player: a click that ended the step's ring (any
-- click does at the window's step), a close-up or minigame it opened and left, or the room come
-- back to leaves neither ring nor pop-up, so the words stay on the info bar meanwhile whenever the
-- bar has nothing else to say, until the step is done. Step 14 waits for the notes to be read.
TOUR_STEP_WORDS = {
	[4] = "TUTORIAL_BAR_4",
	[8] = "TUTORIAL_BAR_8",
	[9] = "TUTORIAL_BAR_9",
	[12] = "TUTORIAL_BAR_12",
	[14] = "TUTORIAL_BAR_14",
	[17] = "TUTORIAL_TEXT_11",
}
TOUR_WORDS = { room = "rm001_window", every = 0.5 }
local wordsWatch, wordsShown = 0, nil

local function TourStepWords(step)
	if step == TOUR_NOTES_STEP and (notesPending or ZAVVars.GetInt(550 + NOTES.seen) == 1) then
		return nil
	end
	return TOUR_STEP_WORDS[step]
end

local function TourWordsBar()
	local screen = GetUIMan():GetPanel("game_screen")
	return screen and screen:GetWidgetByName("info_bar_text")
end

-- Started as such a step begins and as the bedroom opens; looks every `every` seconds. The bar's
-- text widget times it, so that the game screen's own delayed scripts do not queue behind it.
function KeepTourStepText(id)
	local bar = TourWordsBar()
	if bar == nil then
		return
	end
	if id == nil then
		wordsWatch = wordsWatch + 1
		bar:ClearMovers()
		if TOUR_STEP_WORDS[TourStep()] == nil then
			return
		end
		AddUIDelayScript(bar, TOUR_WORDS.every, string.format("KeepTourStepText(%d)", wordsWatch))
		return
	end
	local room = GetRoom()
	if id ~= wordsWatch or room == nil or not room:ItemExists(TOUR_WORDS.room) or TOUR_STEP_WORDS[TourStep()] == nil then
		return
	end
	local text = bar:GetText()
	local ours = wordsShown ~= nil and text == wordsShown
	local words = TourStepWords(TourStep())
	local popup = GetUIMan():GetPanel("tutorial_popup")
	if words == nil or (popup ~= nil and popup:GetIsVisible()) then
		-- Its pop-up says it, or the notes are read: the bar's words go.
		if ours then
			room:SetInfoBarText("", false)
		end
	elseif text == "" or ours then
		room:SetInfoBarText(words, false)
		wordsShown = bar:GetText()
	end
	AddUIDelayScript(bar, TOUR_WORDS.every, string.format("KeepTourStepText(%d)", id))
end

-- The step is done: nothing looks any more, and its words leave the bar.
function StopTourStepText()
	local bar = TourWordsBar()
	wordsWatch = wordsWatch + 1
	if bar == nil then
		return
	end
	bar:ClearMovers()
	local room = GetRoom()
	if room ~= nil and wordsShown ~= nil and bar:GetText() == wordsShown then
		room:SetInfoBarText("", false)
	end
end

function OnTutorialStep(step)
	if TOUR_STEP_WORDS[step] then
		KeepTourStepText()
	else
		StopTourStepText()
	end
	if TOUR_STEP_TEXTS[step] then
		AddUIDelayScript(GetUIMan():GetPanel("game_screen"), TOUR_TEXT_DELAY, string.format("ShowTourStepText(%d)", step))
	end
	if TOUR_SHELF_STEPS[step] then
		notesReadBefore = ZAVVars.GetInt(550 + NOTES.seen) == 1
	elseif step == TOUR_NOTES_STEP and notesReadBefore then
		WhenCloseUpLeft(NOTES.item, "RetellKeeperNotes", NOTES.tries)
	end
end

-- The clock's chimes tell the scripts their round's moments (the "round_scripts" of their panel):
-- the instruction line says whether the order is showing or the player's turn has come, one
-- lantern lights for each chime of the order, and a strike that came before the turn is answered
-- with a sound and said on the line (and again as the turn comes). A round whose order is no
-- longer than the one the lanterns still show follows a wrong strike (a right round adds a
-- chime): its order is said to show again.
CHIMES = {
	panel = "ct009",
	watch = "CT009_INSTRUCTIONS",
	again = "CT009_WRONG",
	turn = "CT009_TURN",
	turnAfterEarly = "CT009_TURN_EARLY",
	early = "CT009_EARLY",
	turnSound = "hint_appear",
	earlySound = "subgame_piece_soft",
	lanterns = 5,
	darkLantern = 0.3,
}
-- A strike came too soon in the order showing now; the order shows again after a wrong strike.
local chimesEarly, chimesAgain = false, false

local function ChimesWidget(name)
	local helper = GetUIMan():GetPanel("minigame_render_helper")
	local panel = helper and helper:GetWidgetByName(CHIMES.panel)
	return panel and panel:GetWidgetByName(name)
end

-- The instruction line, which the minigame keeps on the info bar; `now` puts it there at once
-- (also while a round's bubble holds the game) and for a moment over what was there.
local function SayChimes(key, now)
	local line = ChimesWidget("instructions")
	if line ~= nil then
		line:SetText(key)
	end
	local world = GetWorld()
	if now and world ~= nil then
		world:SetInfoBarText(key, true)
	end
end

local function LightLantern(i, lit)
	local lantern = ChimesWidget("lantern_" .. i)
	if lantern ~= nil then
		local shade = lit and 1 or CHIMES.darkLantern
		lantern:SetColor(shade, shade, shade, 1)
	end
end

-- The lanterns lit by the order shown last.
local function LitLanterns()
	local lit = 0
	for i = 1, CHIMES.lanterns do
		local lantern = ChimesWidget("lantern_" .. i)
		if lantern ~= nil and lantern:GetColor() % 256 == 255 then
			lit = lit + 1
		end
	end
	return lit
end

-- The order about to show: said, and every lantern dark. Told as a round is built and again as
-- its first chime lights (a panel just opened is reached only then).
local function ShowingOrder()
	SayChimes(chimesAgain and CHIMES.again or CHIMES.watch, chimesAgain)
	for i = 1, CHIMES.lanterns do
		LightLantern(i, false)
	end
end

function ChimesOrder(count)
	chimesEarly = false
	chimesAgain = count <= LitLanterns()
	ShowingOrder()
end

function ChimesLit(chime, index, count)
	if index == 1 then
		ShowingOrder()
	end
	LightLantern(index, true)
end

function ChimesTurn(count)
	SayChimes(chimesEarly and CHIMES.turnAfterEarly or CHIMES.turn, true)
	GetAudioMan():PlaySound(CHIMES.turnSound, true)
end

function ChimesEarly(chime)
	chimesEarly = true
	SayChimes(CHIMES.early, true)
	GetAudioMan():PlaySound(CHIMES.earlySound, true)
end
