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

-- Called once the engine has registered its classes.
function OnStartUp()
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

-- The interface is loaded: choose the first screen.
function OnInitUI()
	UpdatePlayerName()
	ShowLanguageChoice()
	StartMenuEffects()
	GoToState("MainMenu")
end

function GoToState(name)
	if JumpState then
		JumpState(name)
	end
end

-- ------------------------------------------------------------------ popups

-- The engine's popup manager ("PopupManager", registered after this script has run) is looked
-- up at each call.

-- Opens a registered popup by name.
function START_POPUP(name)
	if PopupManager then
		return PopupManager.ShowPopup(name)
	end
	return false
end

-- Closes a popup by name.
function END_POPUP(name)
	if PopupManager then
		PopupManager.HidePopup(name)
	end
end

-- Registers a popup from its panel file when needed, then opens it.
function START_GENERIC_POPUP(file, closeWidget)
	if PopupManager then
		PopupManager.AddPopup(file, closeWidget or "")
	end
	return START_POPUP(file)
end

-- Popup effects are not part of the demo: the request is only logged.
function ADD_POPUP_EFFECT(name, effect)
	LOG("ADD_POPUP_EFFECT " .. tostring(name) .. " " .. tostring(effect))
end

-- The prompt box: a text key and a script run when OK is pressed.
function CreatePrompt(text, okScript, caption, button)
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

function UpdatePlayerName()
	local rms = GetRMS and GetRMS()
	local ui = GetUIMan()
	local label = ui:GetWidget("PlayerName")
	if label == nil then
		return
	end
	if rms and rms:ProfileValid() then
		label:SetText(rms:GetName())
	else
		label:SetText("NO_PROFILE")
	end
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

-- Play opens the intro picture story; the story greets the player by the profile's name, so
-- without a profile the profiles come first.
function PlayGame()
	local rms = GetRMS and GetRMS()
	if rms and rms:ProfileValid() then
		GoToState("story")
	else
		OpenProfiles()
	end
end

-- The picture story has ended (last page, or Escape): the game goes on in the profile's room,
-- the first room for a new profile.
function OnStoryEnd()
	GoToState("game")
	local game = GetGame and GetGame()
	if game then
		game:StartGame(false)
	end
end

-- ------------------------------------------------------------------ profiles

function OpenProfiles()
	RefreshProfiles()
	START_POPUP("Profile")
end

-- The journal page; its graph rises each time the page opens.
function OpenJournal()
	if START_GENERIC_POPUP("ui/calendar.ui", "JournalClose") then
		local panel = GetUIMan():GetPanel("Calendar")
		local graph = panel and panel:GetWidgetByName("JournalGraph")
		if graph then
			graph:RiseGraph()
		end
	end
end

function RefreshProfiles()
	local rms = GetRMS()
	local panel = GetUIMan():GetPanel("Profile")
	if rms == nil then
		return
	end
	-- A profile in use is kept when the game closes.
	if rms:ProfileValid() then
		rms:SetInt(1, 1)
	end
	local list = panel and panel:GetListWidgetByName("ProfileList")
	if list then
		-- One row per profile in profile order; each row keeps its profile's number.
		list:DeleteAllItems()
		local current = rms:GetCurrentProfile()
		for i = 0, rms:GetProfileC() - 1 do
			local name = rms:GetNameFromID(i)
			if i == current then
				name = "> " .. name .. " <"
			end
			local row = list:InsertItem(name, i)
			list:SetItemData(i, row, 0)
		end
		list:ResetSliders()
	end
	UpdatePlayerName()
end

function NewProfile()
	local panel = GetUIMan():GetPanel("CreateProfile")
	if panel then
		local name = panel:GetWidgetByName("Name")
		if name then
			name:SetText("")
			GetUIMan():SetEditWidget(name)
		end
	end
	START_POPUP("CreateProfile")
end

function AskDeleteProfile()
	local rms = GetRMS()
	if rms and rms:ProfileValid() then
		QueryYesNo("DELETE_PROFILE_YESNO", "DeleteCurrentProfile()", "")
	end
end

function DeleteCurrentProfile()
	local rms = GetRMS()
	if rms and rms:ProfileValid() then
		rms:DeleteProfile(rms:GetCurrentProfile())
		-- Closing the game saves only for a marked profile in use, which may be gone now: save at once.
		rms:Save()
	end
	RefreshProfiles()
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

function ChooseLanguage(language)
	SetGameLanguage(language)
	END_POPUP("Language")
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

-- F3 and F4: numbered screenshots in the working folder, full and half size.
SCREENSHOT_COUNT = 0

local function NextScreenshot(prefix, halfSize)
	SCREENSHOT_COUNT = SCREENSHOT_COUNT + 1
	TakeScreenshot(string.format("%s_%03d", prefix, SCREENSHOT_COUNT), halfSize)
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
local STORY_PANELS = { "ui/help.ui", "ui/rooms.ui", "ui/items.ui", "ui/cutscene_ui.ui", "ui/tutorial_popup.ui" }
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
