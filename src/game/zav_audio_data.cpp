#include "game/zav_audio_data.h"

namespace {

const char* const kThemeNames[ZAVAudioData::kThemeCount] = {
    "theme_main", "theme_underground", "theme_outdoor", "theme_indoor", "theme_chambermaid", "theme_cutscene_1",
};

// Sound-bank event names by sound index; index 0 is the empty name.
const char* const kSoundNames[ZAVAudioData::kSoundCount] = {
    "",
    "ambient_bird_chirp_1",
    "ambient_bird_chirp_2",
    "ambient_fire",
    "ambient_wind",
    "ambient_rain",
    "ambient_thunder",
    "ambient_water_drip",
    "ambient_river",
    "ambient_crickets",
    "ambient_owl",
    "ambient_clock_tick",
    "ambient_crowd",
    "ambient_cave_echo",
    "ambient_waves",
    "ambient_dog_bark",
    "ambient_church_bell",
    "ui_button_click",
    "ui_button_over",
    "ui_popup_open",
    "ui_popup_close",
    "ui_page_turn",
    "ui_menu_open",
    "ui_menu_close",
    "ui_error",
    "ui_confirm",
    "ui_slider_move",
    "ui_checkbox",
    "ui_hint",
    "ui_hint_ready",
    "ui_score",
    "ui_achievement",
    "item_pickup",
    "item_drop",
    "item_combine",
    "item_use",
    "item_wrong",
    "item_key_turn",
    "item_coin",
    "item_paper",
    "item_glass",
    "item_metal",
    "item_wood",
    "item_cloth",
    "item_found",
    "door_open",
    "door_close",
    "door_locked",
    "door_creak",
    "drawer_open",
    "drawer_close",
    "chest_open",
    "window_open",
    "switch_click",
    "lever_pull",
    "footsteps_stone",
    "footsteps_wood",
    "footsteps_grass",
    "scene_enter",
    "scene_exit",
    "scene_zoom_in",
    "scene_zoom_out",
    "puzzle_piece_place",
    "puzzle_piece_pick",
    "puzzle_rotate",
    "puzzle_solved",
    "puzzle_reset",
    "minigame_start",
    "minigame_win",
    "minigame_lose",
    "journal_open",
    "journal_write",
    "map_open",
    "map_travel",
    "voice_chambermaid_greet",
    "voice_chambermaid_hint",
    "voice_narrator_intro",
    "magic_sparkle",
    "magic_reveal",
    "chapter_complete",
};

}  // namespace

ZAVAudioData* ZAVAudioData::Create() {
  static ZAVAudioData* instance = new ZAVAudioData;
  return instance;
}

std::string ZAVAudioData::GetThemeName(int32_t index) const {
  if (index < 0 || index >= kThemeCount) return kThemeNames[0];
  return kThemeNames[index];
}

std::string ZAVAudioData::GetStingName(int32_t index) const { return "unknown"; }

std::string ZAVAudioData::GetSoundName(int32_t index) const {
  if (index < 0 || index >= kSoundCount) return "";
  return kSoundNames[index];
}

std::string ZAVAudioData::GetLoopName(int32_t index) const { return ""; }
