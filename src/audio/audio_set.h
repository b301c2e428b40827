#pragma once
// The sound bank: sample files grouped under event names, one picked at random per play.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/named_set.h"

namespace audio {

class Audio;

struct AudioSampleEntry {
  std::string fileName;
  std::string baseName;  // without folder and extension
  uint32_t sampleId = 0;  // 0 when the file failed
  float bias = 1.0f;      // 0.1..1.0, the volume it plays at
  uint32_t size = 0;      // bytes
};

struct AudioSubset {
  std::string name;
  std::vector<AudioSampleEntry> samples;  // file order
  uint32_t lastChannel = 0;
};

class AudioSet : public num::NamedSet<AudioSubset*> {
 public:
  static constexpr int64_t kNoEvent = -1;

  // The back end loads and plays the samples.
  explicit AudioSet(Audio* audio) : m_pAudio(audio) {}

  // Runs the bank file (global table "SoundBank") and loads every sample it names.
  bool Load(const std::string& file);
  // The channel of a new play of one of the event's samples, or kNoEvent when there is no
  // such event or the chosen sample did not load.
  int64_t Play(const std::string& name);

  uint32_t GetSampleCount() const { return m_sampleCount; }
  uint32_t GetTotalSize() const { return m_totalSize; }

 private:
  Audio* m_pAudio;
  uint32_t m_sampleCount = 0;
  uint32_t m_totalSize = 0;
};

}  // namespace audio
