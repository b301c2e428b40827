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
			world:SetInfoBarText("TEXT_" .. name .. "_locked", true)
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

-- An item of a close-up that becomes another inventory item when taken.
function TakeFromCloseUp(roomItem, item)
	local world = GetWorld()
	if world then
		world:AddDifferentItem(roomItem, item)
		world:DeleteItem(roomItem)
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
