/*
 * Plays UI sound events through the audio manager's back end, doing nothing when either the
 * manager or its back end is missing, and hands out numbered clone names from one shared counter.
 */
#include "ui/ui_widget_kinds.h"

#include <cstdint>
#include <cstdio>

#include "audio/audio_manager.h"
#include "audio/base_audio.h"

namespace ui {

void PlayUISound(const std::string& name) {
  if (audio::AudioManager* manager = audio::AudioManager::GetInstance())
    if (audio::Audio* back = manager->GetBackEnd()) back->PlaySoundEvent(name, 1.0f);
}

std::string NextCloneName() {
  static int32_t s_counter = 0;
  char name[32];
  std::snprintf(name, sizeof(name), "Clone_%i", s_counter++);
  return name;
}

}  // namespace ui
