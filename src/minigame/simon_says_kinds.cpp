/*
 * Registers builders that map kind names to minigame objects and gives the sequence games three
 * shared helpers: widget lookup with logging, immediate sound playback and note-name building. The
 * sequence builder picks the class and round tuning from the level parameter; the counting
 * builders build by kind alone.
 */
#include "minigame/simon_says_kinds.h"

#include "audio/audio_manager.h"
#include "foundation/log.h"
#include "foundation/script_constants.h"
#include "foundation/strman.h"
#include "minigame/count_game_variants.h"
#include "minigame/minigame_factory.h"
#include "minigame/simon_says_harp.h"
#include "ui/ui_widget.h"

namespace minigame {

namespace {

// Script constants are floats; the cast truncates toward zero, so 4.9 yields 4.
int32_t Tuning(const char* name, float def) { return static_cast<int32_t>(script::GetConstant(name, def)); }

ZAVMinigameBase* BuildSimonsays(ZAVMinigameWorld* world, const std::string&, const std::string& param,
                                int32_t number) {
  // Levels are told apart by parameter without regard to case; cooking always starts at length 1.
  if (lang::EqualNoCase(param, "ss011a"))
    return new ZAVMinigameSimonsays(world, param, number, Tuning("COOKING_MAX_ROUNDS", 5.0f), 1);
  if (lang::EqualNoCase(param, "ss018a") || lang::EqualNoCase(param, "ss019a"))
    return new ZAVMinigameSimonsaysHarp(world, param, number, Tuning("HARP_MAX_ROUNDS", 5.0f),
                                        Tuning("HARP_START_COUNT", 1.0f));
  // By the defaults the ballerina level is a single round of five items: start 5, max 1.
  if (lang::EqualNoCase(param, "ss003a"))
    return new ZAVMinigameSimonsaysHarp(world, param, number, Tuning("BALLERINA_MAX_ROUNDS", 1.0f),
                                        Tuning("BALLERINA_START_COUNT", 5.0f));
  // An unrecognised parameter builds nothing.
  return nullptr;
}

ZAVMinigameBase* BuildMushroom(ZAVMinigameWorld* world, const std::string& kind, const std::string&, int32_t number) {
  return new ZAVMinigameCountMushroom(world, kind, number);
}
ZAVMinigameBase* BuildGoblin(ZAVMinigameWorld* world, const std::string& kind, const std::string&, int32_t number) {
  return new ZAVMinigameCountGoblin(world, kind, number);
}
ZAVMinigameBase* BuildChimes(ZAVMinigameWorld* world, const std::string& kind, const std::string&, int32_t number) {
  return new ZAVMinigameCountChimes(world, kind, number);
}

}  // namespace

void RegisterSimonKinds() {
  SetKindBuilder(FindKind("simonsays"), &BuildSimonsays);
  SetKindBuilder(FindKind("count_mushroom"), &BuildMushroom);
  SetKindBuilder(FindKind("count_goblin"), &BuildGoblin);
  SetKindBuilder(FindKind("count_chimes"), &BuildChimes);
}

ui::UIWidget* FindKindWidget(ui::UIWidget* host, const std::string& name) {
  ui::UIWidget* w = host ? host->GetWidgetByName(name) : nullptr;
  // A null host also ends here, logged with an empty panel name.
  if (!w) LOG_WARNING << "Can't find widget " << name << "in panel " << (host ? host->GetName() : std::string());
  return w;
}

void PlayKindSound(const std::string& name) {
  if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->PlaySound(name, true);
}

// Appends the decimal number to the root: root "n" and value 3 give "n3".
std::string NoteName(const std::string& root, int value) { return root + std::to_string(value); }

}  // namespace minigame
