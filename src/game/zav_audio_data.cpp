/*
 * Answers the audio manager's name lookups for the game: six music themes and eighty sound events
 * by index, with no stings and no loops. One instance is made lazily and tracked in a file-local
 * pointer, which its destructor clears.
 */
#include "game/zav_audio_data.h"

namespace {

// Sized by kThemeCount, so listing more names than the count fails to compile.
const char* const kThemeNames[ZAVAudioData::kThemeCount] = {
    "theme_main", "theme_underground", "theme_outdoor", "theme_indoor", "theme_chambermaid", "theme_cutscene_1",
};

// Sound-bank event names by sound index; index 0 is the empty name. The three "sting_" names
// are ordinary sounds: the game has no stings.
const char* const kSoundNames[ZAVAudioData::kSoundCount] = {
    "",
    "ambient_bird_chirp_1",
    "ambient_bird_chirp_2",
    "ambient_fire",
    "ambient_leaves",
    "ambient_water",
    "ambient_wind",
    "button_press",
    "button_rollover",
    "character_goblin_poof",
    "hint_appear",
    "inventory_bird_fly",
    "inventory_magic_hum",
    "inventory_magic_sparkle",
    "inventory_rustle_vines",
    "inventory_stone",
    "inventory_topple",
    "item_drop",
    "item_picked_up",
    "item_whoosh",
    "journal_close",
    "journal_fairy_bead_found",
    "journal_open",
    "journal_page_flip",
    "journal_time_added",
    "journal_updated",
    "menu_button_click",
    "menu_button_mouseover",
    "menu_button_scroll",
    "menu_popup_open",
    "room_closeup_open",
    "room_door_open_steel",
    "room_door_open_wood",
    "room_drawer_open",
    "room_footsteps_soft_1",
    "room_footsteps_soft_2",
    "room_footsteps_hard_1",
    "room_footsteps_hard_2",
    "subgame_exit",
    "subgame_knob_jiggle",
    "subgame_match_correct",
    "subgame_match_deal_hard",
    "subgame_match_deal_soft",
    "subgame_match_one",
    "subgame_match_two",
    "subgame_piece_gem",
    "subgame_piece_liquid",
    "subgame_piece_lock",
    "subgame_piece_soft",
    "subgame_sequence_correct",
    "subgame_sequence_wrong",
    "subgame_music_harp_1",
    "subgame_music_harp_2",
    "subgame_music_harp_3",
    "subgame_music_harp_4",
    "subgame_music_harp_5",
    "subgame_music_harp_6",
    "subgame_music_harp_7",
    "subgame_music_harp_8",
    "subgame_music_metal_1",
    "subgame_music_metal_2",
    "subgame_music_metal_3",
    "subgame_music_metal_4",
    "subgame_music_metal_5",
    "subgame_music_metal_6",
    "subgame_music_piano_1",
    "subgame_music_piano_2",
    "subgame_music_piano_3",
    "subgame_music_piano_4",
    "subgame_music_piano_5",
    "subgame_music_piano_6",
    "subgame_music_piano_7",
    "subgame_music_piano_8",
    "subgame_part_drop_heavy",
    "subgame_part_drop_light",
    "subgame_switch_bubble",
    "subgame_switch_slide",
    "sting_minigame_win",
    "sting_inventory_win",
    "sting_cutscene_text",
};

ZAVAudioData* s_pInstance = nullptr;

}  // namespace

ZAVAudioData* ZAVAudioData::GetInstance() {
  if (!s_pInstance) s_pInstance = new ZAVAudioData;
  return s_pInstance;
}

ZAVAudioData::~ZAVAudioData() {
  // Only the tracked instance clears the pointer; deleting any other instance leaves it set.
  if (s_pInstance == this) s_pInstance = nullptr;
}

std::string ZAVAudioData::GetThemeName(int32_t index) const {
  // An index out of range falls back to the first theme, so -1 and 6 both give "theme_main".
  if (index < 0 || index >= kThemeCount) return kThemeNames[0];
  return kThemeNames[index];
}

// Every index gives "unknown", which matches a sting count of zero.
std::string ZAVAudioData::GetStingName(int32_t index) const { return "unknown"; }

std::string ZAVAudioData::GetSoundName(int32_t index) const {
  // Indexes out of range give "unknown", unlike index 0, which gives the empty name. Index 17 is
  // "item_drop", the value of kSoundItemDrop.
  if (index < 0 || index >= kSoundCount) return "unknown";
  return kSoundNames[index];
}

// With no loops, every index gives the empty name.
std::string ZAVAudioData::GetLoopName(int32_t index) const { return ""; }
