-- The boot script of the script side: runs once in the game's one Lua state. Every function
-- defined here stays available to widget scripts, delayed scripts and console lines.

Console =
{
	TextHeight = 0.35,
	PromptPos = 0.4,
	BackgroundHeight = 0.45,
}

-- Languages the demo ships a string table for.
LANGUAGES = { "english", "german" }
CURRENT_LANGUAGE = "english"

-- Called once the engine has registered its classes: the story and title fonts.
function OnStartUp()
	if CreateFont then
		CreateFont("StoryText", "times new roman", 8, 20)
		CreateFont("BigFont", "times new roman", 12, 30)
	end
end

function SetupLanguage(language)
	CURRENT_LANGUAGE = language
	if SetLocale then
		SetLocale(language)
	end
	if ShowLanguageChoice then
		ShowLanguageChoice()
	end
end

function ReloadGame()
	LOG("ReloadGame")
end

-- Panels of the menu screens, loaded once with the interface.
MENU_PANELS = { "ui/title_screen_bg.ui", "ui/profile_panel.ui", "ui/fairy_text_bubble.ui", "ui/vizudorezi.ui" }
-- The loading bar's share of each menu panel.
LOAD_BAR_PER_PANEL = 140
-- Popups by panel file and the widget that closes them.
MENU_POPUPS = {
	{ "ui/settings.ui", "Resume" },
	{ "ui/choose_profile.ui", "" },
	{ "ui/create_profile.ui", "" },
	{ "ui/yesno.ui", "" },
	{ "ui/pause.ui", "" },
}

-- The interface is loaded: the menu panels and popups, then the first screen.
function OnInitUI()
	local ui = GetUIMan()
	for _, file in ipairs(MENU_PANELS) do
		if ui:GetPanel(string.match(file, "ui/(.*)%.ui")) == nil then
			local panel = ui:AddPanel(file)
			if panel then
				panel:SetIsVisible(false)
			end
		end
		UpdateLoadBar(LOAD_BAR_PER_PANEL)
	end
	for _, popup in ipairs(MENU_POPUPS) do
		PopupManager.AddPopup(popup[1], popup[2])
		UpdateLoadBar(LOAD_BAR_PER_PANEL)
	end
	ShowLanguageChoice()
	StartMenuEffects()
	GoToState("menu")
end

-- Switches to a state; a script given with it runs once the switch is asked for.
function GoToState(name, script)
	if JumpState then
		JumpState(name)
	end
	if script ~= nil and script ~= "" then
		DelayScript(script, 0)
	end
end

-- ------------------------------------------------------------------ popups

-- The engine's popup manager ("PopupManager", registered after this script has run) is looked
-- up at each call.

-- Opens a popup by name: a registered popup with its animation, else the panel of that name
-- (the menu's own panel among them). The second argument names the popup's backdrop widget.
function START_POPUP(name, backdrop)
	for _, page in ipairs(POPUP_PAGES[string.lower(name)] or {}) do
		local panel = GetUIMan():GetPanel(page)
		if panel and panel:GetIsVisible() then
			END_POPUP(page)
		end
	end
	if not (PopupManager and PopupManager.ShowPopup(name)) then
		local panel = GetUIMan():GetPanel(name)
		if panel == nil then
			return false
		end
		panel:SetIsVisible(true)
		GetUIMan():PushPanelToFront(panel)
	end
	local hides = POPUP_HIDES[string.lower(name)]
	if hides then
		StandAside(string.lower(name), hides)
	end
	return true
end

-- Closes a popup or panel by name.
function END_POPUP(name, backdrop)
	local panel = GetUIMan():GetPanel(name)
	if PopupManager then
		PopupManager.HidePopup(name)
	end
	if panel and not IS_POPUP[string.lower(name)] then
		panel:SetIsVisible(false)
	end
	ComeBack(string.lower(name))
end

-- Pages opened in place of a pop-up: the pop-up opened again (Escape on the help pages opens the
-- pause) closes them, so the player is back where the page was opened.
POPUP_PAGES = { pause = { "help" } }

-- Panels that stand aside while a page lies over the menu: the arcade's stones cover the
-- Continue button, which would otherwise take the presses meant for a stone above it; nothing of
-- the menu shows between the journal page's two halves; the name entry stands alone.
POPUP_HIDES = { vizudorezi = { "profile_panel" }, ["ui/calendar.ui"] = { "ART_Menu", "profile_panel" },
	create_profile = { "profile_panel" } }
local standingAside = {}

-- Hides those of the named panels that show, and remembers them under the page's name.
function StandAside(page, names)
	local hidden = standingAside[page] or {}
	for _, name in ipairs(names) do
		local panel = GetUIMan():GetPanel(name)
		if panel and panel:GetIsVisible() then
			panel:SetIsVisible(false)
			hidden[#hidden + 1] = name
		end
	end
	standingAside[page] = hidden
end

-- Shows again what stood aside for the page.
function ComeBack(page)
	for _, name in ipairs(standingAside[page] or {}) do
		local panel = GetUIMan():GetPanel(name)
		if panel then
			panel:SetIsVisible(true)
		end
	end
	standingAside[page] = nil
end

-- Panels shown and hidden by the popup manager (their hide animation hides them).
IS_POPUP = { settings = true, choose_profile = true, create_profile = true, yesno = true, pause = true, prompt = true }

-- A panel file ("ui/....ui") is registered as a popup when needed and opened; any other text is
-- a string key shown in the prompt box (its caption and text: the key and the key .. "_TXT").
function START_GENERIC_POPUP(file, closeWidget)
	if string.sub(file, -3) ~= ".ui" then
		return CreatePrompt(file, file .. "_TXT", "", "OK")
	end
	if PopupManager then
		PopupManager.AddPopup(file, closeWidget or "")
	end
	return START_POPUP(file)
end

-- Popup effects are not part of the demo: the request is only logged.
function ADD_POPUP_EFFECT(name, effect)
	LOG("ADD_POPUP_EFFECT " .. tostring(name) .. " " .. tostring(effect))
end

-- The prompt box: its caption and text keys and a script run when OK is pressed.
function CreatePrompt(caption, text, okScript, button)
	if PopupManager then
		return PopupManager.CreatePrompt(caption or "", text or "", button or "OK", okScript or "")
	end
	return false
end

-- The yes/no box: a text key and the scripts of the two answers.
function QueryYesNo(text, yesScript, noScript)
	if PopupManager then
		return PopupManager.CreateYesNo(text or "", yesScript or "", noScript or "")
	end
	return false
end

-- ------------------------------------------------------------------ main menu

-- Profile variables: 1 keeps the profile when the game closes; 51 a game was started.
VAR_KEEP_PROFILE = 1
VAR_GAME_STARTED = 51

-- Continue goes on with the profile's started game. Until the profile has started one it is
-- drawn as a button that cannot be used (the menu greys it as well) and takes no pointer: no
-- hover, no press, no burst. Looked at whenever the menu opens or the profile changes.
CONTINUE_BUTTON = { off = "ui_img/button.png", over = "ui_img/button_over.png", click = "ui_img/button_down.png",
	unavailable = "ui_img/button_unavailable.png" }

function ShowContinue()
	local panel = GetUIMan():GetPanel("profile_panel")
	local button = panel and panel:GetWidgetByName("continue_btn")
	if button == nil then
		return
	end
	local rms = GetRMS()
	local started = rms ~= nil and rms:ProfileValid() and rms:GetInt(VAR_GAME_STARTED) ~= 0
	button:SetIsActive(started)
	if started then
		button:SetOffImage(CONTINUE_BUTTON.off)
		button:SetOverImage(CONTINUE_BUTTON.over)
		button:SetClickImage(CONTINUE_BUTTON.click)
		button:SetTextColor(1, 1, 1, 1)
	else
		button:SetAllImage(CONTINUE_BUTTON.unavailable)
		button:SetTextColor(0.75, 0.75, 0.8, 0.6)
	end
end

function OnEnterMainMenu()
	local rms = GetRMS()
	local panel = GetUIMan():GetPanel("profile_panel")
	if panel then
		panel:SetIsVisible(rms ~= nil and rms:ProfileValid())
	end
	ShowContinue()
	StartMenuEffects()
end

function OnExitGeneric()
	END_POPUP("settings")
end

function OnEnterStory()
end

function OnExitStory()
end

function OnEnterCredits()
end

function OnExitCredits()
end

-- The volumes set with the Settings sliders go into the profile store and its file when
-- Settings closes, so the next start plays at them.
function StoreVolumes()
	local rms = GetRMS()
	local panel = GetUIMan():GetPanel("Settings")
	if rms == nil or panel == nil then
		return
	end
	local music = panel:GetSliderByName("Music_volume2")
	local sound = panel:GetSliderByName("Sound_volume2")
	if music then
		rms:SetMusicVolume(music:GetSlider() * 100)
	end
	if sound then
		rms:SetSoundVolume(sound:GetSlider() * 100)
	end
	rms:Save()
end

function CloseSettings()
	StoreVolumes()
	END_POPUP("settings")
end

-- The fireflies over the menu backdrop: spawned once along the holder's outline, then kept
-- alive by the effect itself for as long as the holder shows it.
function StartMenuEffects()
	local fireflies = GetUIMan():GetWidget("Fireflies")
	if fireflies then
		fireflies:DeleteMovers()
		AddUIPartFade(fireflies, 0, 0.01, 1, 1, "effects/fireflies.p2d", "")
	end
end

-- Sparks burst off the outline of a pressed menu button.
function MenuBurst(name)
	local ui = GetUIMan()
	local button = ui:GetWidget(name)
	local burst = ui:GetWidget("ClickBurst")
	if button == nil or burst == nil then
		return
	end
	burst:DeleteMovers()
	burst:SetPosition(button:GetPosition())
	burst:SetSize(button:GetSize())
	AddUIPartFade(burst, 0, 0.01, 1, 1, "effects/click.p2d", "")
end

-- A new game opens with the intro picture story, which greets the player by name.
function PlayGame()
	local rms = GetRMS()
	if rms and rms:ProfileValid() then
		GoToState("story")
	end
end

-- Continue: the started game goes on in the profile's room.
function StartArcade()
	GoToState("game", "GetGame():StartGame(false)")
end

function AskQuit()
	QueryYesNo("QUIT_YES_NO", "HardQuitGame()", "")
end

-- The journal page; its graph rises each time the page opens. The menu's panels stand aside
-- while it is open (POPUP_HIDES; the scene behind them stays); its Back button (Escape too),
-- which closes the pop-up itself, brings them back.
function OpenJournal()
	if START_GENERIC_POPUP("ui/calendar.ui", "JournalClose") then
		local panel = GetUIMan():GetPanel("Calendar")
		local graph = panel and panel:GetWidgetByName("JournalGraph")
		if graph then
			graph:RiseGraph()
		end
	end
end

function CloseJournal()
	ComeBack("ui/calendar.ui")
end

-- ------------------------------------------------------------------ profiles

PROFILE_ENTRIES = 7

local function ProfileEntry(i)
	local panel = GetUIMan():GetPanel("choose_profile")
	return panel and panel:GetWidgetByName("entry" .. i)
end

-- The profile list's rows: the bar lights under the pointer on a row with a name only.
PROFILE_ROW = "ui_img/bar_empty.png"
PROFILE_ROW_LIT = "ui_img/bar_full.png"

-- The profile list: one entry per profile in profile order, the chosen one marked; the names
-- in the menu follow.
function PopulateProfile()
	local rms = GetRMS()
	if rms == nil then
		return
	end
	-- A profile in use is kept when the game closes.
	if rms:ProfileValid() then
		rms:SetInt(VAR_KEEP_PROFILE, 1)
	end
	local current = rms:GetCurrentProfile()
	for i = 1, PROFILE_ENTRIES do
		local entry = ProfileEntry(i)
		if entry then
			if i <= rms:GetProfileC() then
				entry:SetText(rms:GetNameFromID(i - 1))
				entry:SetOverImage(PROFILE_ROW_LIT)
				if i - 1 == current then
					entry:SetTextColor(1, 0.85, 0.45, 1)
				else
					entry:SetTextColor(1, 1, 1, 1)
				end
			else
				entry:SetText("")
				entry:SetOverImage(PROFILE_ROW)
			end
		end
	end
	UpdatePlayerName()
end

function UpdatePlayerName()
	local rms = GetRMS()
	local label = GetUIMan():GetWidget("PlayerName")
	if label == nil then
		return
	end
	if rms and rms:ProfileValid() then
		label:SetText(rms:GetName())
	else
		label:SetText("NO_PROFILE")
	end
end

-- The name entry opens empty.
function OnEnterCreateProfile()
	local panel = GetUIMan():GetPanel("create_profile")
	local field = panel and panel:GetWidgetByName("NameField")
	if field then
		field:SetText("")
	end
end

-- The name in the entry becomes a new profile, the current one.
function CreateNewProfile()
	local rms = GetRMS()
	local panel = GetUIMan():GetPanel("create_profile")
	local field = panel and panel:GetWidgetByName("NameField")
	if rms == nil or field == nil then
		return
	end
	local name = field:GetText()
	if rms:AddProfile(name, "", CURRENT_LANGUAGE) then
		-- The developer's name is a pass word: the log writes "*" for it.
		LOG("Profile created: " .. (rms:IsCheating() and "*" or name))
		rms:SetInt(VAR_KEEP_PROFILE, 1)
		rms:Save()
	end
	local menu = GetUIMan():GetPanel("profile_panel")
	if menu then
		menu:SetIsVisible(true)
	end
	ShowContinue()
end

-- The profile list's Delete button: the player is asked first; yes deletes the current profile.
function DeleteProfile()
	local rms = GetRMS()
	if rms and rms:ProfileValid() then
		-- The question names the player it deletes.
		GetUIMan():AddReplaceWord("PROFILE", rms:GetName())
		QueryYesNo("DELETE_PROFILE_YESNO", "DeleteCurrentProfile()", "")
	end
end

-- The current profile is deleted and saved away at once; the first one left becomes current.
function DeleteCurrentProfile()
	local rms = GetRMS()
	if rms and rms:ProfileValid() then
		local name = rms:GetName()
		rms:DeleteProfile(rms:GetCurrentProfile())
		if rms:GetProfileC() > 0 and not rms:ProfileValid() then
			rms:SetProfile(0)
		end
		rms:Save()
		LOG("Profile deleted: " .. name)
	end
	PopulateProfile()
	local menu = GetUIMan():GetPanel("profile_panel")
	if menu then
		menu:SetIsVisible(rms ~= nil and rms:ProfileValid())
	end
	ShowContinue()
end

-- Entry i (1-based) of the list becomes the current profile.
function SelectProfileFromUI(i)
	local rms = GetRMS()
	if rms and i >= 1 and i <= rms:GetProfileC() then
		rms:SetProfile(i - 1)
		LOG("Profile chosen: " .. rms:GetName())
		PopulateProfile()
		ShowContinue()
	end
end

-- The arrows choose the profile above or below the current one.
function MoveProfileUp()
	local rms = GetRMS()
	if rms and rms:GetCurrentProfile() > 0 then
		SelectProfileFromUI(rms:GetCurrentProfile())
	end
end

function MoveProfileDown()
	local rms = GetRMS()
	if rms and rms:GetCurrentProfile() + 1 < rms:GetProfileC() then
		SelectProfileFromUI(rms:GetCurrentProfile() + 2)
	end
end

-- ------------------------------------------------------------------ minigame replay

-- The minigames the replay list offers, in list order: { Id = "kind[param]", Name = string key }.
-- Each minigame kind adds its entries here.
REPLAY_MINIGAMES = {
	{ Id = "simonsays[ss011a]", Name = "REPLAY_COOKING_TXT" },
	{ Id = "simonsays[ss018a]", Name = "REPLAY_HARP_TXT" },
	{ Id = "simonsays[ss003a]", Name = "REPLAY_MUSICBOX_TXT" },
	{ Id = "count_chimes", Name = "REPLAY_CHIMES_TXT" },
	{ Id = "count_goblin", Name = "REPLAY_GOBLIN_TXT" },
	{ Id = "count_mushroom", Name = "REPLAY_MUSHROOMS_TXT" },
	{ Id = "jigsaw[jg001a]", Name = "REPLAY_JIGSAW_TXT" },
	{ Id = "picture_swap[psw_harbour]", Name = "REPLAY_PICTURESWAP_TXT" },
	{ Id = "part_swap[ps002a]", Name = "REPLAY_MOSAIC_TXT" },
	{ Id = "butterflies[BUTTERFLY1]", Name = "REPLAY_BUTTERFLIES_TXT" },
	{ Id = "counterfeit[cf001a]", Name = "REPLAY_COINS_TXT" },
	{ Id = "tripeaks[tp_cellar]", Name = "REPLAY_TRIPEAKS_TXT" },
	{ Id = "mahjong[RJ_CELLAR_1]", Name = "REPLAY_RUNES_TXT" },
	{ Id = "collapse[cl_cellar_01]", Name = "REPLAY_WELL_TXT" },
	{ Id = "combination[cb020a]", Name = "REPLAY_SIGNALBOX_TXT" },
	{ Id = "experiment[ex001a]", Name = "REPLAY_FLASKS_TXT" },
}
-- The buttons "Replay1" .. "Replay<REPLAY_SLOTS>" of ui/minigames.ui.
REPLAY_SLOTS = 18

-- Fills the replay list's buttons; an empty list says so. A minigame the player has solved in
-- the story cannot be started again: its button is greyed, takes no click, and a line says why.
function InitTweaks()
	local panel = GetUIMan():GetPanel("minigames")
	if panel == nil then
		return
	end
	local solved = false
	for i = 1, REPLAY_SLOTS do
		local button = panel:GetWidgetByName("Replay" .. i)
		local entry = REPLAY_MINIGAMES[i]
		if button then
			button:SetIsVisible(entry ~= nil)
			if entry then
				button:SetText(entry.Name)
				local open = not IsMinigameCompleted(entry.Id)
				local shade = open and 1 or 0.45
				button:SetIsActive(open)
				button:SetColor(shade, shade, shade, 1)
				button:SetTextColor(shade, shade, shade, 1)
				solved = solved or not open
			end
		end
	end
	local none = panel:GetWidgetByName("ReplayNone")
	if none then
		none:SetIsVisible(#REPLAY_MINIGAMES == 0)
	end
	local note = panel:GetWidgetByName("ReplaySolved")
	if note then
		note:SetIsVisible(solved)
	end
	panel:SetIsVisible(true)
end

-- A button of the list: the minigame starts a moment later, so that the release that chose it
-- does not reach the new minigame (a close-up would take it for a click beside its pieces).
function PlayReplay(i)
	if REPLAY_MINIGAMES[i] and GetMinigameDemo() then
		DelayScript("StartReplay(" .. i .. ")", 0.001)
	end
end

function StartReplay(i)
	local entry = REPLAY_MINIGAMES[i]
	local demo = GetMinigameDemo()
	if entry and demo then
		demo:StartMinigame(entry.Id)
		MinigameOpened(entry.Id)
		ShowReplayInstruction()
	end
end

-- A widget of the running minigame's panel (drawn by its render helper), or of a panel of that
-- name in the interface; nil without one.
function MinigameWidget(panelName, name)
	local ui = GetUIMan()
	local helper = ui:GetPanel("minigame_render_helper")
	local panel = helper and helper:GetWidgetByName(panelName) or ui:GetPanel(panelName)
	return panel and panel:GetWidgetByName(name)
end

-- Without the game screen's info bar, the line under a replayed minigame says what the story's
-- bar says: the minigame's instruction as its panel has it now (the chimes change theirs as a
-- round goes on), and "Click to continue." once a solved minigame waits for that click. It looks
-- again every REPLAY_LINE_EVERY seconds while the minigame runs; a minigame without an
-- instruction leaves the line hidden until it has something to say.
REPLAY_LINE_EVERY = 0.1
local replayLine, replayLineText = 0, nil

function ShowReplayInstruction(id)
	if id == nil then
		replayLine = replayLine + 1
		id, replayLineText = replayLine, nil
	end
	local controls = GetUIMan():GetPanel("replay_controls")
	local line = controls and controls:GetWidgetByName("replay_instructions")
	local helper = GetUIMan():GetPanel("minigame_render_helper")
	local demo = GetMinigameDemo()
	if id ~= replayLine or line == nil or helper == nil or demo == nil then
		return
	end
	local text = ""
	if demo:IsWaitingForClick() then
		text = "CONTINUE_TXT"
	else
		local instruction = helper:GetWidgetByName("instructions")
		text = instruction and instruction:GetText() or ""
	end
	if text ~= replayLineText then
		replayLineText = text
		line:SetText(text)
		line:SetIsVisible(text ~= "")
	end
	AddUIDelayScript(controls, REPLAY_LINE_EVERY, string.format("ShowReplayInstruction(%d)", id))
end

-- ------------------------------------------------------------------ language

-- Loads the language's string table and keeps it in the profile; false for an unknown one.
function SetGameLanguage(language)
	local known = false
	for _, name in ipairs(LANGUAGES) do
		if name == language then
			known = true
		end
	end
	if not known then
		return false
	end
	if LoadLanguage and LoadLanguage(language) then
		local rms = GetRMS()
		if rms then
			rms:SetLanguage(language)
		end
		SetupLanguage(language)
		return true
	end
	return false
end

local function LanguageChoice()
	local panel = GetUIMan():GetPanel("Settings")
	return panel and panel:GetDropDownByName("LanguageChoice")
end

-- The settings drop-down: its options are the string keys "LANG_" .. the language in capitals.
function ChooseLanguageFromList()
	local choice = LanguageChoice()
	if choice then
		SetGameLanguage(string.lower(string.sub(choice:GetOriginalSelectedText(), 6)))
	end
end

function ShowLanguageChoice()
	local choice = LanguageChoice()
	if choice then
		choice:SetCurrentOptionFromText("LANG_" .. string.upper(CURRENT_LANGUAGE))
	end
end

-- F3 and F4: numbered screenshots in the save folder's "screenshots/", full and half size. The
-- engine puts the first free number in place of "###" when it writes the picture, so earlier ones
-- stay.
local function NextScreenshot(prefix, halfSize)
	TakeScreenshot(prefix .. "_###", halfSize)
end

function CaptureAutoScreenshot()
	NextScreenshot("screenshot", false)
end

function CaptureMiniScreenshot()
	NextScreenshot("mini", true)
end

-- ------------------------------------------------------------------ story pop-ups

-- Panels opened as pop-ups without a registered popup (the journals, the help, the tutorial's
-- advice, the dialogue) are shown and brought to the front, and hidden again by END_POPUP.
local PANEL_POPUPS = {}
local StartRegisteredPopup = START_POPUP
local EndRegisteredPopup = END_POPUP

function START_POPUP(name, ...)
	if StartRegisteredPopup(name, ...) then
		return true
	end
	local ui = GetUIMan()
	local panel = ui:GetPanel(name)
	if panel == nil then
		return false
	end
	PANEL_POPUPS[string.lower(name)] = true
	panel:SetIsVisible(true)
	ui:PushPanelToFront(panel)
	return true
end

function END_POPUP(name, ...)
	if PANEL_POPUPS[string.lower(name)] then
		local panel = GetUIMan():GetPanel(name)
		if panel then
			panel:SetIsVisible(false)
		end
		return
	end
	EndRegisteredPopup(name, ...)
end

-- A room item's dialogue (the item table's select scripts): the world opens the story's pop-up.
function StartDialogue(name)
	GetWorld():StartCutscene(name)
end

-- The story pop-ups' panels are loaded once, hidden, before the first screen.
local STORY_PANELS = { "ui/help.ui", "ui/rooms.ui", "ui/items.ui", "ui/cutscene_ui.ui", "ui/tutorial_popup.ui", "ui/journal.ui",
	"ui/journal_magic_runes.ui" }
local InitUIBeforeStory = OnInitUI
function OnInitUI()
	local ui = GetUIMan()
	for _, file in ipairs(STORY_PANELS) do
		local panel = ui:AddPanel(file)
		if panel then
			panel:SetIsVisible(false)
		end
	end
	InitUIBeforeStory()
end
-- The playing world's item scripts.
dofile("scripts/world.lua")
-- ------------------------------------------------------------------ in-game HUD

-- START_GENERIC_POPUP with a whole text key ("..._TXT") shows the game screen's message pop-up.
local StartPanelPopup = START_GENERIC_POPUP
function START_GENERIC_POPUP(text, closeWidget)
	if text == nil or string.sub(text, -4) ~= "_TXT" or GetUIMan():GetPanel("generic_popup") == nil then
		return StartPanelPopup(text, closeWidget)
	end
	local panel = GetUIMan():GetPanel("generic_popup")
	local label = panel and panel:GetWidgetByName("text")
	if label then
		label:SetText(text)
	end
	return START_POPUP("generic_popup")
end

-- The pause pop-up's way back to the main menu.
function QuitToMainMenu()
	END_POPUP("pause")
	GoToState("menu")
end

-- An item of the room picked up: it flies into the inventory bar.
function PickupItem(name)
	local world = GetWorld and GetWorld()
	if world then
		world:TransitionToInventory(name)
	end
end

-- The fairy's hint button is earned (profile variable 650) and shows charged.
function FairyJoins()
	ZAVVars.SetInt(650, 1)
	local room = GetRoom and GetRoom()
	if room then
		room:ShowFairy()
	end
end

-- ------------------------------------------------------------------ rune mahjong editor

-- The board editor's keys (a cheat profile only): the boards of the demo in turn, clearing the
-- board, leaving the editor and the brushes.
local RJ_BACKGROUND = "levels/runejong_background_01.lua"
local RJ_BOARDS = { "levels/runejong_01.lua", "levels/runejong_02.lua", "levels/runejong_bonus_01.lua",
	"levels/runejong_bonus_02.lua", "levels/runejong_bonus_03.lua" }
local rjBoard = 1

function Runejong_LoadNext(backwards)
	local board = GetRunejongBoard()
	if board == nil then
		return
	end
	rjBoard = (rjBoard + (backwards and -2 or 0)) % #RJ_BOARDS + 1
	board:Load(RJ_BOARDS[rjBoard], RJ_BACKGROUND)
end

function Runejong_ClearAll()
	local board = GetRunejongBoard()
	if board then
		board:Load(RJ_BACKGROUND, "")
	end
end

function StopRJEditor()
	CloseEnvList()
	local board = GetRunejongBoard()
	if board then
		board:ShutdownRJEditor()
	end
end

-- Backgrounds and decorations are picked from the options panel's list.
function EditRJBackgrounds()
	ShowEnvList("backgrounds", function(image)
		local board = GetRunejongBoard()
		if board then board:SetBackground(image) end
	end)
end

function EditRJCards()
	CloseEnvList()
	local board = GetRunejongBoard()
	if board then
		board:SetTile("card", 1)
	end
end

function EditRJDecals()
	ShowEnvList("decals", function(image)
		local board = GetRunejongBoard()
		if board then board:SetDeco(image) end
	end)
end

-- ------------------------------------------------------------------ tripeaks

-- The running tripeaks game's table, or nil.
local function TripeaksTable()
	local game = GetTripeaks and GetTripeaks()
	return game and game:GetTable()
end

function Tripeaks_Undo()
	local t = TripeaksTable()
	if t then t:Undo() end
end

-- The no-moves notice at the tripeaks table names what the player can still do: reshuffle while
-- the table has reshuffles left (its counter beside the button), undo and restart. The well's
-- notice keeps its own text.
local function NoMovesText()
	if TripeaksTable() == nil then
		return "NO_MOVES_LEFT_TXT"
	end
	local left = MinigameWidget("tripeaks", "tripeaks_reshuffle_val")
	if left and tonumber(left:GetText()) == 0 then
		return "TRIPEAKS_NO_MOVES_NO_RESHUFFLE_TXT"
	end
	return "TRIPEAKS_NO_MOVES_TXT"
end

-- Open over the tripeaks table, the notice keeps describing it: its words follow the reshuffles
-- left, and it closes as soon as the table has a card to play again (a reshuffle, Undo or Restart
-- pressed behind it), the story's table is skipped or the table is gone. It looks every
-- NO_MOVES_WATCH_EVERY seconds.
NO_MOVES_WATCH_EVERY = 0.1
local noMovesWatch = 0

local function StoryMinigameSolved()
	local world = GetCurrentState() == "game" and GetWorld and GetWorld()
	return world and world:IsMinigameSolved() or false
end

function WatchNoMovesNotice(id)
	local panel = GetUIMan():GetPanel("no_moves_left")
	if id ~= noMovesWatch or panel == nil or not panel:GetIsVisible() then
		return
	end
	local t = TripeaksTable()
	local card = t and t:GetPlayableCard()
	if t == nil or card.x >= 0 or StoryMinigameSolved() then
		END_POPUP("no_moves_left", "PromptBG")
		return
	end
	local text = panel:GetWidgetByName("no_moves_text")
	if text then
		text:SetText(NoMovesText())
	end
	AddUIDelayScript(panel, NO_MOVES_WATCH_EVERY, string.format("WatchNoMovesNotice(%d)", id))
end

local StartPopupBeforeNoMoves = START_POPUP
function START_POPUP(name, ...)
	if string.lower(name or "") ~= "no_moves_left" then
		return StartPopupBeforeNoMoves(name, ...)
	end
	noMovesWatch = noMovesWatch + 1
	local panel = GetUIMan():GetPanel("no_moves_left")
	local text = panel and panel:GetWidgetByName("no_moves_text")
	if text then
		text:SetText(NoMovesText())
	end
	local shown = StartPopupBeforeNoMoves(name, ...)
	if shown and TripeaksTable() ~= nil then
		WatchNoMovesNotice(noMovesWatch)
	end
	return shown
end

-- The table editor's keys (developer profiles only): the next or previous numbered layout, an
-- empty board, leaving the editor and the brushes.
function Tripeaks_LoadNext(forward)
	local game = GetTripeaks and GetTripeaks()
	if game then game:LoadNextLevel(forward) end
end

function Tripeaks_ClearAll()
	local game = GetTripeaks and GetTripeaks()
	if game then game:ClearAll() end
end

function StopTPEditor()
	CloseEnvList()
	local t = TripeaksTable()
	if t then t:ShutdownEditor() end
end

-- Backgrounds, decorations and moving backdrop items are picked from the options panel's list.
function EditTPBackgrounds()
	ShowEnvList("backgrounds", function(image)
		local t = TripeaksTable()
		if t then t:SetBackground(image) end
	end)
end

function EditTPCards()
	CloseEnvList()
	local t = TripeaksTable()
	if t then t:SetTile("card", 0) end
end

function EditTPDecals()
	ShowEnvList("decals", function(image)
		local t = TripeaksTable()
		if t then t:SetDeco(image) end
	end)
end

function EditTPTransients()
	ShowEnvList("transients", function(image)
		local t = TripeaksTable()
		if t then t:SetTransient(image) end
	end)
end

-- ------------------------------------------------------------------ the signal box

-- The workshop's signal box ("cb020a"): its last rune tests the whole box, and a wrong try puts
-- the levers back and the runes out half a second later, in silence. Each dial's release runs
-- SignalBoxDial() after the box has taken it: the last rune says the box is testing, and a look
-- a moment later tells a wrong try (the runes out again) from the open box (which closes); a
-- wrong one is heard and written under the dials until the next code is begun or a while has
-- passed. The box keeps how far the tune has been rung: a bell of the tune in its turn takes it
-- one further, any other bell (the small one, a bell out of turn, the first once the tune is
-- whole) starts it again. Each bell's release runs SignalBoxBell() with its place in the tune
-- (0 for the small bell), which follows that count and lights one lamp under each bell taken.
SIGNAL_BOX = { id = "combination[cb020a]", panel = "cb020a", runes = { "rune_1", "rune_2", "rune_3" },
	lamps = { "tune_lamp_1", "tune_lamp_2", "tune_lamp_3" }, note = "wrong_code", testing = "CB020A_TESTING",
	text = "CB020A_WRONG_CODE", sound = "subgame_sequence_wrong", look = 0.8, shown = 6 }
local signalBoxNotes = 0
local signalBoxOpenings = 0
local signalBoxTune = 0

local function SignalBoxRunesLit()
	local lit = 0
	for _, name in ipairs(SIGNAL_BOX.runes) do
		local rune = MinigameWidget(SIGNAL_BOX.panel, name)
		if rune and rune:GetIsVisible() then
			lit = lit + 1
		end
	end
	return lit
end

local function SignalBoxNote(text)
	local note = MinigameWidget(SIGNAL_BOX.panel, SIGNAL_BOX.note)
	if note then
		note:SetText(text)
	end
	signalBoxNotes = signalBoxNotes + 1
	return signalBoxNotes
end

local function SignalBoxLamps()
	for i, name in ipairs(SIGNAL_BOX.lamps) do
		local lamp = MinigameWidget(SIGNAL_BOX.panel, name)
		if lamp then
			lamp:SetIsVisible(i <= signalBoxTune)
		end
	end
end

-- Once the box has opened: its tune, lamps and note start afresh, as the box does.
function SignalBoxOpened()
	signalBoxOpenings = signalBoxOpenings + 1
	signalBoxTune = 0
	SignalBoxLamps()
	SignalBoxNote("")
end

-- What a minigame's panel shows beside the minigame's own pieces, set up once it has opened (from
-- the story or the Minigames list).
function MinigameOpened(id)
	if id == SIGNAL_BOX.id then
		SignalBoxOpened()
	end
end

function SignalBoxBell(place)
	signalBoxTune = place == signalBoxTune + 1 and place or 0
	SignalBoxLamps()
end

function SignalBoxDial()
	if SignalBoxRunesLit() < #SIGNAL_BOX.runes then
		SignalBoxNote("")
	else
		SignalBoxNote(SIGNAL_BOX.testing)
		DelayScript("SignalBoxLook(" .. signalBoxOpenings .. ")", SIGNAL_BOX.look)
	end
end

function SignalBoxLook(opening)
	local box = MinigameWidget(SIGNAL_BOX.panel, SIGNAL_BOX.note)
	local panel = box and box:GetParent()
	if opening ~= signalBoxOpenings or panel == nil or not panel:GetIsVisible() or SignalBoxRunesLit() > 0 then
		return
	end
	local note = SignalBoxNote(SIGNAL_BOX.text)
	local audio = GetAudioMan and GetAudioMan()
	if audio then
		audio:PlaySound(SIGNAL_BOX.sound, true)
	end
	DelayScript("SignalBoxNoteDone(" .. note .. ")", SIGNAL_BOX.shown)
end

-- The note goes after its while, unless a newer one took its place.
function SignalBoxNoteDone(note)
	if note == signalBoxNotes then
		SignalBoxNote("")
	end
end

-- ------------------------------------------------------------------ the dwarven well editor

-- F9 in the well editor closes it; the well then starts its level again.
function StartDwarvenEditor(open)
	local well = GetDwarvenWell()
	if well then
		well:SetEditorOpen(open)
	end
end

-- The editor's modes have no option panels in the demo: the request is only logged.
function Dwarven_EditBackground() LOG("Dwarven editor: background") end
function Dwarven_EditDecals() LOG("Dwarven editor: decorations") end
function Dwarven_EditTransient() LOG("Dwarven editor: backdrop items") end
function Dwarven_ClearAll() LOG("Dwarven editor: clear all") end

-- ------------------------------------------------------------------ board editor options

-- The board editors' options panel "table_options": a list of the pictures the brush can take,
-- ENV_ROWS rows at a time. The wheel over the panel scrolls it (the editors call ScrollEnvUp
-- and ScrollEnvDown), a click on a row hands the picture to the editor's mode.
ENV_PICTURES = {
	backgrounds = { "backgrounds/tripeaks_board.png", "backgrounds/runejong_board.png", "backgrounds/board_felt.png",
		"backgrounds/garden.png" },
	decals = { "decals/leaf.png", "decals/lantern_glow.png", "decals/light.png", "decals/cloud.png", "decals/mote.png",
		"minigames/dwarven/lantern.png", "minigames/dwarven/sparkle.png" },
	transients = { "decals/mote.png", "decals/cloud.png", "decals/leaf.png", "minigames/dwarven/dust.png" },
}
ENV_ROWS = 5
local envList, envFirst, envTake = {}, 1, nil

local function EnvRows()
	local panel = GetUIMan():GetPanel("table_options")
	if panel == nil then
		return
	end
	for i = 1, ENV_ROWS do
		local row = panel:GetWidgetByName("env_" .. i)
		local image = envList[envFirst + i - 1]
		if row then
			row:SetIsVisible(image ~= nil)
			-- The file's name without folder and extension.
			row:SetText(image and image:match("([^/]+)%.%w+$") or "")
		end
	end
end

function ShowEnvList(kind, take)
	envList, envFirst, envTake = ENV_PICTURES[kind] or {}, 1, take
	local panel = GetUIMan():AddPanel("ui/table_options.ui")
	if panel then
		EnvRows()
		panel:SetIsVisible(true)
		GetUIMan():PushPanelToFront(panel)
	end
end

function CloseEnvList()
	local panel = GetUIMan():GetPanel("table_options")
	if panel then
		panel:SetIsVisible(false)
	end
end

function ScrollEnvUp()
	if envFirst > 1 then
		envFirst = envFirst - 1
		EnvRows()
	end
end

function ScrollEnvDown()
	if envFirst + ENV_ROWS <= #envList then
		envFirst = envFirst + 1
		EnvRows()
	end
end

function PickEnv(row)
	local image = envList[envFirst + row - 1]
	if image and envTake then
		envTake(image)
	end
end

-- ------------------------------------------------------------------ the dwarven well's HUD

-- The collapse panel loads the HUD's two panels ("dwarven_game", "dwarven_bonus"); the well
-- fills them in. Once the minigame is shown the HUD goes in front of it.
function LoadDwarvenHUD()
	GetUIMan():AddPanel("ui/dwarven_game.ui")
	GetUIMan():AddPanel("ui/dwarven_bonus.ui")
	DelayScript("RaiseDwarvenHUD()", 0)
end

function RaiseDwarvenHUD()
	local hud = GetUIMan():GetPanel("dwarven_game")
	if hud then
		GetUIMan():PushPanelToFront(hud)
	end
end

function DwarvenReset()
	local well = GetDwarvenWell()
	if well then
		well:ResetLevel()
	end
end
