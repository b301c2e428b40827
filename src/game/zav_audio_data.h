#pragma once
// The game's music themes and sound events.
#include "audio/audio_manager.h"

class ZAVAudioData : public audio::AudioData {
 public:
  static constexpr int32_t kThemeCount = 6;
  static constexpr int32_t kStingCount = 0;
  static constexpr int32_t kSoundCount = 80;
  static constexpr int32_t kLoopCount = 0;

  // Sound indexes the game code plays by number.
  static constexpr int32_t kSoundItemDrop = 17;

  // The one object, made on first request; hand it to the audio manager with ownership. When
  // its owner deletes it, the next request makes a new one.
  static ZAVAudioData* GetInstance();

  ZAVAudioData() = default;
  ~ZAVAudioData() override;

  int32_t GetThemeCount() const override { return kThemeCount; }
  int32_t GetStingCount() const override { return kStingCount; }
  int32_t GetSoundCount() const override { return kSoundCount; }
  int32_t GetLoopCount() const override { return kLoopCount; }
  std::string GetThemeName(int32_t index) const override;
  std::string GetStingName(int32_t index) const override;
  std::string GetSoundName(int32_t index) const override;
  std::string GetLoopName(int32_t index) const override;
};
