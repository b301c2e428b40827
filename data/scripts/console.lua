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

-- The engine's popup functions, kept before the script versions below replace the names.
local Engine = {}

-- Called once the engine has registered its classes.
function OnStartUp()
	Engine.CreatePrompt = Engine.CreatePrompt or CreatePrompt
	Engine.CreateYesNo = Engine.CreateYesNo or CreateYesNo
	Engine.ShowPopup = Engine.ShowPopup or ShowPopup
	Engine.HidePopup = Engine.HidePopup or HidePopup
	Engine.AddPopup = Engine.AddPopup or AddPopup
	DefinePopupHelpers()
end

function SetupLanguage(language)
	CURRENT_LANGUAGE = language
	if SetLocale then
		SetLocale(language)
	end
end

function ReloadGame()
	LOG("ReloadGame")
end

-- The interface is loaded: choose the first screen.
function OnInitUI()
	UpdatePlayerName()
	GoToState("MainMenu")
end

function GoToState(name)
	if JumpState then
		JumpState(name)
	end
end

-- ------------------------------------------------------------------ popups

function DefinePopupHelpers()
	-- Opens a registered popup by name.
	function START_POPUP(name)
		if Engine.ShowPopup then
			return Engine.ShowPopup(name)
		end
		return false
	end

	-- Closes a popup by name.
	function END_POPUP(name)
		if Engine.HidePopup then
			Engine.HidePopup(name)
		end
	end

	-- Registers a popup from its panel file when needed, then opens it.
	function START_GENERIC_POPUP(file, closeWidget)
		if Engine.AddPopup then
			Engine.AddPopup(file, closeWidget or "")
		end
		return START_POPUP(file)
	end

	-- Popup effects are not part of the demo: the request is only logged.
	function ADD_POPUP_EFFECT(name, effect)
		LOG("ADD_POPUP_EFFECT " .. tostring(name) .. " " .. tostring(effect))
	end

	-- The prompt box: a text key and a script run when OK is pressed.
	function CreatePrompt(text, okScript, caption, button)
		if Engine.CreatePrompt then
			return Engine.CreatePrompt(caption or "", text or "", button or "OK", okScript or "")
		end
		return false
	end

	-- The yes/no box: a text key and the scripts of the two answers.
	function QueryYesNo(text, yesScript, noScript)
		if Engine.CreateYesNo then
			return Engine.CreateYesNo(text or "", yesScript or "", noScript or "")
		end
		return false
	end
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

-- The picture story has ended (last page, or Escape).
function OnStoryEnd()
	GoToState("MainMenu")
	CreatePrompt("NO_ADVENTURE_TXT", "", "DEMO_CAPTION")
end

-- ------------------------------------------------------------------ profiles

function OpenProfiles()
	RefreshProfiles()
	START_POPUP("Profile")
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
	if panel then
		local count = rms:GetProfileC()
		local current = rms:GetCurrentProfile()
		for i = 1, rms:GetMaxProfileC() do
			local slot = panel:GetWidgetByName("Profile" .. i)
			if slot then
				if i <= count then
					local name = rms:GetNameFromID(i - 1)
					if i - 1 == current then
						name = "> " .. name .. " <"
					end
					slot:SetText(name)
					slot:SetIsVisible(true)
				else
					slot:SetIsVisible(false)
				end
			end
		end
	end
	UpdatePlayerName()
end

function SelectProfile(index)
	local rms = GetRMS()
	if rms and index <= rms:GetProfileC() then
		rms:SetProfile(index - 1)
		RefreshProfiles()
	end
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

function ChooseLanguage(language)
	local known = false
	for _, name in ipairs(LANGUAGES) do
		if name == language then
			known = true
		end
	end
	if not known then
		return
	end
	if LoadLanguage and LoadLanguage(language) then
		local rms = GetRMS()
		if rms then
			rms:SetLanguage(language)
		end
		SetupLanguage(language)
	end
	END_POPUP("Language")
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
