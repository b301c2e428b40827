#pragma once
// Readers of the audio Lua data files ("sounds/segments.lua" and the sound bank), each run in
// a short-lived state of its own.
#include <string>
#include <vector>

#include "audio/base_audio.h"

namespace audio {

struct SoundBankItem {
  std::string name;
  std::string fileName;
  float bias = 1.0f;  // as written; the bank clamps it
};

// Global table "AudioSegments", items 1..length that are tables. False when the file does not run.
bool ReadSegmentsFile(const std::string& file, std::vector<MusicSegments>& out);
// Global table "SoundBank", items 1..length that are tables. False when the file does not run.
bool ReadSoundBankFile(const std::string& file, std::vector<SoundBankItem>& out);

}  // namespace audio
