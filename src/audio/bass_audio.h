#pragma once
// The audio back end over the sound library of platform/sound.
#include "audio/base_audio.h"

namespace audio {

class BassAudio : public Audio {
 public:
  // The process-wide back end, built on first use, destroyed at exit.
  static BassAudio* GetInstance();

  BassAudio() = default;
  ~BassAudio() override;

  bool Init(const std::string& audioSetFile) override;
  void Shutdown() override;
  uint32_t PlayMusic(const std::string& file, float volume, bool loop) override;
  uint32_t PlayMusicSample(uint32_t sampleId, float volume) override;
  uint32_t LoadSampleFromMemory(vfs::MemoryFile& file, bool loop) override;
  uint32_t PlaySample(uint32_t sampleId, float volume) override;
  void SetChannelVolume(uint32_t channel, float volume) override;
  bool IsPlaying(uint32_t channel) override;
  void StopSound(uint32_t channel) override;
  void StopMusic() override;
  void PauseAll() override;
  void ResumeAll() override;
  uint32_t GetSampleInfo(uint32_t sampleId) override;
  void SetMusicVolume(int32_t volume) override;

 private:
  // Stops the running music and frees it when it is a tracker module.
  void FreeMusic();
};

}  // namespace audio
