-- Every object of the game that can be found, clicked, carried or used. Texts are keys of the
-- string tables; scripts are run when the item is clicked ("SelectScript": a bare name gets
-- the item's "StringID" as its argument) or when an item is dropped on it ("DragDropScript").

ITEMS =
{
	-- The bedroom
	{ StringID = "rm001_chest", Name = "ITEM_rm001_chest", IsShown = true, IsGlowing = true, SelectScript = "StartMinigame('combination[cu001_item001]')", ActionItem = "rm001_item_003", Cursor = "magnify" },
	{ StringID = "rm001_item_003", Name = "ITEM_rm001_item_003", Description = "DESC_rm001_item_003", IsInventoryItem = true, IsShown = true, ShowHint = true, SmallIcon = "inventory/key_small.png", LargeIcon = "inventory/key_large.png", SelectScript = "PickupItem", ActionItem = "rm001_chest", Cursor = "hand" },
	{ StringID = "rm001_item_008", Name = "ITEM_rm001_item_008", Description = "DESC_rm001_item_008", IsInventoryItem = true, IsVisible = false, SmallIcon = "inventory/lantern_small.png", LargeIcon = "inventory/lantern_large.png", ActionItem = "rm005_beacon" },
	{ StringID = "rm001_item_011", Name = "ITEM_rm001_item_011", Description = "DESC_rm001_item_011", IsInventoryItem = true, IsVisible = false, MaxQuantity = 3, SmallIcon = "inventory/lens_small.png", LargeIcon = "inventory/lens_large.png", ActionItem = "rm001_item_008" },
	{ StringID = "rm001_lens_1", Name = "ITEM_rm001_lens", IsShown = true, ShowHint = true, SelectScript = "PickupPart", DragDropScript = "NothingToUse", InventoryItem = "rm001_item_011", Cursor = "hand" },
	{ StringID = "rm001_lens_2", Name = "ITEM_rm001_lens", IsShown = true, ShowHint = true, SelectScript = "PickupPart", DragDropScript = "NothingToUse", InventoryItem = "rm001_item_011", Cursor = "hand" },
	{ StringID = "rm001_lens_3", Name = "ITEM_rm001_lens", IsShown = true, ShowHint = true, SelectScript = "PickupPart", DragDropScript = "NothingToUse", InventoryItem = "rm001_item_011", Cursor = "hand" },
	{ StringID = "rm001_candle", Name = "ITEM_rm001_candle", IsShown = true, IsGlowing = true, SelectScript = "ShowItemText('TEXT_rm001_candle')", DragDropScript = "NothingToUse" },
	{ StringID = "rm001_fairy", Name = "ITEM_rm001_fairy", IsShown = true, IsGlowing = true, SelectScript = "TalkToFairy()", DragDropScript = "NothingToUse", Cursor = "text_bubble" },
	{ StringID = "rm001_lantern_lit", Name = "ITEM_rm001_lantern_lit", Description = "DESC_rm001_lantern_lit", IsInventoryItem = true, IsVisible = false, SmallIcon = "inventory/lantern_lit_small.png", LargeIcon = "inventory/lantern_lit_large.png", ActionItem = "rm005_beacon" },
	{ StringID = "rm001_door", Name = "ITEM_rm001_door", IsHidden = true, IsShown = true, SelectScript = "GoToRoom('workshop')", DragDropScript = "NothingToUse", Cursor = "right" },
	-- The tutorial's tour of the bedroom: the opened chest (searched, then holding the lens frame
	-- "cb001a", then empty), the key's hook, the lamp, the shelf and the window with their close-ups.
	{ StringID = "rm001_chest_open", Name = "ITEM_rm001_chest_open", IsVisible = false, IsShown = true, IsGlowing = true, SelectScript = "SearchChest()", DragDropScript = "NothingToUse", Cursor = "magnify" },
	{ StringID = "rm001_chest_frame", Name = "ITEM_rm001_chest_frame", IsVisible = false, IsShown = true, IsGlowing = true, SelectScript = "StartMinigame('combination[cb001a]')", ActionItem = "rm001_item_011", Cursor = "magnify" },
	{ StringID = "rm001_chest_empty", Name = "ITEM_rm001_chest_open", IsVisible = false, IsShown = true, SelectScript = "ShowItemText('TEXT_rm001_chest_empty')", DragDropScript = "NothingToUse", Cursor = "magnify" },
	{ StringID = "rm001_key_hook", Name = "ITEM_rm001_key_hook", IsShown = true, SelectScript = "ShowItemText('TEXT_rm001_key_hook')", DragDropScript = "NothingToUse", Cursor = "magnify" },
	{ StringID = "rm001_lamp", Name = "ITEM_rm001_lamp", IsShown = true, IsGlowing = true, SelectScript = "LightLamp()", DragDropScript = "NothingToUse", Cursor = "magnify" },
	{ StringID = "rm001_shelf", Name = "ITEM_rm001_shelf", IsShown = true, IsGlowing = true, SelectScript = "OpenCloseUp('cu001_item006')", DragDropScript = "NothingToUse", Cursor = "magnify" },
	{ StringID = "rm001_window", Name = "ITEM_rm001_window", IsShown = true, SelectScript = "LookOutOfWindow()", DragDropScript = "NothingToUse", Cursor = "magnify" },
	{ StringID = "cu001_frame", Name = "ITEM_cu001_frame", IsShown = true, SelectScript = "ShowItemText('TEXT_cu001_frame')", DragDropScript = "LensOnCloseUpFrame", Cursor = "magnify" },
	{ StringID = "cu001_notes", Name = "ITEM_cu001_notes", IsShown = true, SelectScript = "ReadKeeperNotes()", Cursor = "magnify" },
	{ StringID = "cu001_tower", Name = "ITEM_cu001_tower", IsShown = true, SelectScript = "ShowItemText('TEXT_cu001_tower')", Cursor = "magnify" },

	-- The workshop
	{ StringID = "rm002_gear", Name = "ITEM_rm002_gear", Description = "DESC_rm002_gear", IsInventoryItem = true, IsShown = true, ShowHint = true, SmallIcon = "inventory/gear_small.png", LargeIcon = "inventory/gear_large.png", SelectScript = "PickupItem", ActionItem = "rm002_clock", Cursor = "hand" },
	{ StringID = "rm002_cog", Name = "ITEM_rm002_cog", Description = "DESC_rm002_cog", IsInventoryItem = true, IsShown = true, ShowHint = true, SmallIcon = "inventory/cog_small.png", LargeIcon = "inventory/cog_large.png", SelectScript = "PickupItem", ActionItem = "rm002_clockwork", Cursor = "hand" },
	{ StringID = "rm002_oilcan", Name = "ITEM_rm002_oilcan", Description = "DESC_rm002_oilcan", IsInventoryItem = true, IsShown = true, ShowHint = true, ReuseQuantity = 2, SmallIcon = "inventory/oilcan_small.png", LargeIcon = "inventory/oilcan_large.png", SelectScript = "PickupLanternPart", ActionItem = "rm001_item_008", Cursor = "hand" },
	{ StringID = "rm002_stove", Name = "ITEM_rm002_stove", IsShown = true, SelectScript = "StartMinigame('simonsays[ss011a]')", Cursor = "magnify" },
	{ StringID = "rm002_clock", Name = "ITEM_rm002_clock", IsShown = true, SelectScript = "PlayOnceUsed", DragDropScript = "UseItemOn", ActionItem = "rm002_gear", Cursor = "magnify" },
	{ StringID = "rm002_mosaic", Name = "ITEM_rm002_mosaic", IsShown = true, SelectScript = "StartMinigame('part_swap[ps002a]')", Cursor = "magnify" },
	{ StringID = "rm002_switches", Name = "ITEM_rm002_switches", IsShown = true, SelectScript = "StartMinigame('combination[cb020a]')", Cursor = "magnify" },
	{ StringID = "rm002_door_left", Name = "ITEM_rm002_door_left", IsHidden = true, IsShown = true, SelectScript = "GoToRoom('bedroom')", DragDropScript = "NothingToUse", Cursor = "left" },
	{ StringID = "rm002_door_right", Name = "ITEM_rm002_door_right", IsHidden = true, IsShown = true, SelectScript = "GoToRoom('garden')", DragDropScript = "NothingToUse", Cursor = "right" },
	{ StringID = "rm002_hatch", Name = "ITEM_rm002_hatch", IsHidden = true, IsShown = true, SelectScript = "GoToRoom('cellar')", DragDropScript = "NothingToUse", Cursor = "down" },
	{ StringID = "rm002_clockwork", Name = "ITEM_rm002_clockwork", IsShown = true, SelectScript = "StartMinigame('combination[cb017b_2]')", ActionItem = "rm002_cog", Cursor = "magnify" },
	{ StringID = "rm002_fairy", Name = "ITEM_rm001_fairy", IsShown = true, IsGlowing = true, SelectScript = "StartDialogue('rm002_fairy_1a')", DragDropScript = "NothingToUse", Cursor = "text_bubble" },
	-- Solved, the workshop's minigames leave these records on their items (RestoreSolvedItems).
	{ StringID = "rm002_stove_done", Name = "ITEM_rm002_stove_done", IsVisible = false, IsShown = true, SelectScript = "ShowSolvedText", DragDropScript = "NothingToUse", Cursor = "normal" },
	{ StringID = "rm002_clock_done", Name = "ITEM_rm002_clock_done", IsVisible = false, IsShown = true, SelectScript = "ShowSolvedText", DragDropScript = "NothingToUse", Cursor = "normal" },
	{ StringID = "rm002_mosaic_done", Name = "ITEM_rm002_mosaic_done", IsVisible = false, IsShown = true, SelectScript = "ShowSolvedText", DragDropScript = "NothingToUse", Cursor = "normal" },
	{ StringID = "rm002_switches_done", Name = "ITEM_rm002_switches", IsVisible = false, IsShown = true, SelectScript = "ShowSolvedText", DragDropScript = "NothingToUse", Cursor = "normal" },
	{ StringID = "rm002_clockwork_done", Name = "ITEM_rm002_clockwork_done", IsVisible = false, IsShown = true, SelectScript = "ShowSolvedText", DragDropScript = "NothingToUse", Cursor = "normal" },

	-- The garden
	{ StringID = "rm003_shell", Name = "ITEM_rm003_shell", Description = "DESC_rm003_shell", IsInventoryItem = true, IsShown = true, ShowHint = true, SmallIcon = "inventory/shell_small.png", LargeIcon = "inventory/shell_large.png", SelectScript = "PickupItem", Cursor = "hand" },
	{ StringID = "rm003_butterflies", Name = "ITEM_rm003_butterflies", IsShown = true, SelectScript = "StartMinigame('butterflies[BUTTERFLY1]')", Cursor = "magnify" },
	{ StringID = "rm003_feather", Name = "ITEM_rm003_feather", Description = "DESC_rm003_feather", IsInventoryItem = true, IsShown = true, ShowHint = true, SmallIcon = "inventory/feather_small.png", LargeIcon = "inventory/feather_large.png", SelectScript = "PickupItem", Cursor = "hand" },
	{ StringID = "rm003_goblin_door", Name = "ITEM_rm003_goblin_door", IsShown = true, SelectScript = "StartMinigame('count_goblin')", Cursor = "magnify" },
	{ StringID = "rm003_mushrooms", Name = "ITEM_rm003_mushrooms", IsShown = true, SelectScript = "StartMinigame('count_mushroom')", Cursor = "magnify" },
	{ StringID = "rm003_gate", Name = "ITEM_rm003_gate", IsShown = true, SelectScript = "BlockerItemClicked", DragDropScript = "BlockerItemDropped", ActionItem = "rm003_shell", ItemToHide = "rm003_gate", ItemToShow = "rm003_path", SucceedString = "OK_rm003_gate", FailString = "FAIL_rm003_gate", Cursor = "magnify" },
	{ StringID = "rm003_path", Name = "ITEM_rm003_path", IsVisible = false, IsHidden = true, IsShown = true, SelectScript = "GoToRoom('tower')", DragDropScript = "NothingToUse", Cursor = "up" },
	{ StringID = "rm003_back", Name = "ITEM_rm003_back", IsHidden = true, IsShown = true, SelectScript = "GoToRoom('workshop')", DragDropScript = "NothingToUse", Cursor = "down" },
	{ StringID = "rm003_puzzle", Name = "ITEM_rm003_puzzle", IsShown = true, SelectScript = "StartMinigame('jigsaw[jg001a]')", Cursor = "magnify" },
	{ StringID = "rm003_easel", Name = "ITEM_rm003_easel", IsShown = true, SelectScript = "StartMinigame('picture_swap[psw_harbour]')", Cursor = "magnify" },
	-- Solved, the minigames of the room leave these records on their items.
	{ StringID = "rm003_butterflies_done", Name = "ITEM_rm003_butterflies", IsVisible = false, IsShown = true, SelectScript = "ShowSolvedText", DragDropScript = "NothingToUse", Cursor = "normal" },
	{ StringID = "rm003_goblin_door_done", Name = "ITEM_rm003_goblin_door", IsVisible = false, IsShown = true, SelectScript = "ShowSolvedText", DragDropScript = "NothingToUse", Cursor = "normal" },
	{ StringID = "rm003_mushrooms_done", Name = "ITEM_rm003_mushrooms", IsVisible = false, IsShown = true, SelectScript = "ShowSolvedText", DragDropScript = "NothingToUse", Cursor = "normal" },
	{ StringID = "rm003_puzzle_done", Name = "ITEM_rm003_puzzle", IsVisible = false, IsShown = true, SelectScript = "ShowSolvedText", DragDropScript = "NothingToUse", Cursor = "normal" },
	{ StringID = "rm003_easel_done", Name = "ITEM_rm003_easel", IsVisible = false, IsShown = true, SelectScript = "ShowSolvedText", DragDropScript = "NothingToUse", Cursor = "normal" },

	-- The cellar
	{ StringID = "rm004_bottle", Name = "ITEM_rm004_bottle", Description = "DESC_rm004_bottle", IsInventoryItem = true, IsShown = true, ShowHint = true, SmallIcon = "inventory/bottle_small.png", LargeIcon = "inventory/bottle_large.png", SelectScript = "PickupItem", Cursor = "hand" },
	{ StringID = "rm004_coin", Name = "ITEM_rm004_coin", Description = "DESC_rm004_coin", IsInventoryItem = true, IsShown = true, ShowHint = true, SmallIcon = "inventory/coin_small.png", LargeIcon = "inventory/coin_large.png", SelectScript = "PickupItem", Cursor = "hand" },
	{ StringID = "rm004_coin_box", Name = "ITEM_rm004_coin_box", IsShown = true, SelectScript = "StartMinigame('counterfeit[cf001a]')", Cursor = "magnify" },
	{ StringID = "rm004_cat", Name = "ITEM_rm004_cat", IsShown = true, SelectScript = "ShowItemText('TEXT_rm004_cat')", DragDropScript = "NothingToUse", Cursor = "text_bubble" },
	{ StringID = "rm004_well", Name = "ITEM_rm004_well", IsShown = true, SelectScript = "StartMinigame('collapse[cl_cellar_01]')", Cursor = "magnify" },
	{ StringID = "rm004_stairs", Name = "ITEM_rm004_stairs", IsHidden = true, IsShown = true, SelectScript = "GoToRoom('workshop')", DragDropScript = "NothingToUse", Cursor = "up" },
	{ StringID = "rm004_cards", Name = "ITEM_rm004_cards", IsShown = true, SelectScript = "StartMinigame('tripeaks[tp_cellar]')", Cursor = "magnify" },
	{ StringID = "rm004_runes", Name = "ITEM_rm004_runes", IsShown = true, SelectScript = "StartMinigame('mahjong[RJ_CELLAR_1]')", Cursor = "magnify" },
	{ StringID = "rm004_flasks", Name = "ITEM_rm004_flasks", IsShown = true, SelectScript = "StartMinigame('experiment[ex001a]')", Cursor = "magnify" },
	-- Solved, the minigames of the room leave these records on their items.
	{ StringID = "rm004_coin_box_done", Name = "ITEM_rm004_coin_box", IsVisible = false, IsShown = true, SelectScript = "ShowSolvedText", DragDropScript = "NothingToUse", Cursor = "normal" },
	{ StringID = "rm004_well_done", Name = "ITEM_rm004_well", IsVisible = false, IsShown = true, SelectScript = "ShowSolvedText", DragDropScript = "NothingToUse", Cursor = "normal" },
	{ StringID = "rm004_cards_done", Name = "ITEM_rm004_cards", IsVisible = false, IsShown = true, SelectScript = "ShowSolvedText", DragDropScript = "NothingToUse", Cursor = "normal" },
	{ StringID = "rm004_runes_done", Name = "ITEM_rm004_runes", IsVisible = false, IsShown = true, SelectScript = "ShowSolvedText", DragDropScript = "NothingToUse", Cursor = "normal" },
	{ StringID = "rm004_flasks_done", Name = "ITEM_rm004_flasks", IsVisible = false, IsShown = true, SelectScript = "ShowSolvedText", DragDropScript = "NothingToUse", Cursor = "normal" },

	-- The tower
	{ StringID = "rm005_bell", Name = "ITEM_rm005_bell", Description = "DESC_rm005_bell", IsInventoryItem = true, IsShown = true, ShowHint = true, SmallIcon = "inventory/bell_small.png", LargeIcon = "inventory/bell_large.png", SelectScript = "PickupItem", Cursor = "hand" },
	{ StringID = "rm005_harp", Name = "ITEM_rm005_harp", IsShown = true, SelectScript = "StartMinigame('simonsays[ss018a]')", Cursor = "magnify" },
	{ StringID = "rm005_musicbox", Name = "ITEM_rm005_musicbox", IsShown = true, SelectScript = "StartMinigame('simonsays[ss003a]')", Cursor = "magnify" },
	{ StringID = "rm005_beacon", Name = "ITEM_rm005_beacon", IsShown = true, IsGlowing = true, SelectScript = "ShowItemText('TEXT_rm005_beacon')", DragDropScript = "UseItemOn", ActionItem = "rm001_lantern_lit", SucceedString = "OK_rm005_beacon", FailString = "FAIL_rm005_beacon", Cursor = "magnify" },
	{ StringID = "rm005_beacon_lit", Name = "ITEM_rm005_beacon", IsVisible = false, IsShown = true, IsGlowing = true, DragDropScript = "NothingToUse" },
	{ StringID = "rm005_stairs", Name = "ITEM_rm005_stairs", IsHidden = true, IsShown = true, SelectScript = "GoToRoom('garden')", DragDropScript = "NothingToUse", Cursor = "down" },
	{ StringID = "rm005_attic", Name = "ITEM_rm005_attic", IsShown = true, SelectScript = "StartMinigame('hidden_object[rooms/ho_tower.lua]')", Cursor = "up" },
	-- Solved, the minigames of the room leave these records on their items.
	{ StringID = "rm005_harp_done", Name = "ITEM_rm005_harp", IsVisible = false, IsShown = true, SelectScript = "ShowSolvedText", DragDropScript = "NothingToUse", Cursor = "normal" },
	{ StringID = "rm005_musicbox_done", Name = "ITEM_rm005_musicbox", IsVisible = false, IsShown = true, SelectScript = "ShowSolvedText", DragDropScript = "NothingToUse", Cursor = "normal" },
	{ StringID = "rm005_attic_done", Name = "ITEM_rm005_attic", IsVisible = false, IsShown = true, SelectScript = "ShowSolvedText", DragDropScript = "NothingToUse", Cursor = "normal" },

	-- The chest's close-up in the bedroom
	{ StringID = "cu001_lantern", Name = "ITEM_rm001_item_008", Description = "DESC_rm001_item_008", IsInventoryItem = true, IsShown = true, ShowHint = true, InventoryItem = "rm001_item_008", SelectScript = "TakeFromCloseUp('cu001_lantern', 'rm001_item_008')", Cursor = "hand" },
	-- The attic of the tower, played as a hidden-object room; the compass is handed out at the end.
	{ StringID = "ho_lantern", Name = "ITEM_ho_lantern", IsShown = true },
	{ StringID = "ho_scroll", Name = "ITEM_ho_scroll", IsShown = true },
	{ StringID = "ho_bottle", Name = "ITEM_ho_bottle", IsShown = true },
	{ StringID = "ho_spoon", Name = "ITEM_ho_spoon", IsShown = true },
	{ StringID = "ho_bell", Name = "ITEM_ho_bell", IsShown = true },
	{ StringID = "ho_key", Name = "ITEM_ho_key", IsShown = true },
	{ StringID = "ho_feather", Name = "ITEM_ho_feather", IsShown = true },
	{ StringID = "ho_shell", Name = "ITEM_ho_shell", IsShown = true },
	{ StringID = "ho_candle", Name = "ITEM_ho_candle", IsShown = true },
	{ StringID = "ho_book", Name = "ITEM_ho_book", IsShown = true },
	{ StringID = "ho_cup", Name = "ITEM_ho_cup", IsShown = true },
	{ StringID = "ho_compass", Name = "ITEM_ho_compass", IsShown = true, IsInventoryItem = true, SmallIcon = "inventory/compass_small.png", LargeIcon = "inventory/compass_large.png" },
}
