/*
 * Holds the parts of Audio that do not depend on the back end. Init marks the object initialized,
 * then loads the sound bank and the segment table. LoadSample caches samples by HashName of the
 * file name and remembers files that failed. PlaySoundEvent and PlaySegment route requests through
 * the bank, the sample cache and the derived class's playback methods.
 */
#include "audio/base_audio.h"

#include "audio/audio_data_files.h"
#include "audio/audio_set.h"
#include "foundation/log.h"
#include "foundation/strman.h"
#include "foundation/vfs.h"

namespace audio {

Audio::Audio() = default;

Audio::~Audio() = default;

bool Audio::Init(const std::string& audioSetFile) {
  // Set before loading, since LoadSample and LoadSegments return early while it is false.
  m_bInitialized = true;
  LoadAudioSet(audioSetFile);
  LoadSegments("sounds/segments.lua");
  return true;
}

void Audio::Update(float frameTime) {}

void Audio::StopAll() {}

uint32_t Audio::PlayMusicSample(uint32_t sampleId, float volume) { return 0; }

void Audio::SetSFXVolume(int32_t volume) { m_sfxVolume = volume; }

void Audio::SetMusicVolume(int32_t volume) { m_musicVolume = volume; }

uint32_t Audio::LoadSample(const std::string& file, bool loop) {
  if (!m_bInitialized) return 0;
  uint32_t id = HashName(file);
  if (m_samples.FindHash(id)) return id;
  // A file already known to be broken returns 0 at once, without touching the file system.
  if (m_brokenSamples.FindHash(id)) return 0;
  vfs::MemoryFile memory;
  if (!vfs::FileSystem::GetInstance().Load(file, memory)) {
    m_brokenSamples.AddHash(id, new BrokenSamples);
    return 0;
  }
  memory.SetName(file);
  uint32_t result = LoadSampleFromMemory(memory, loop);
  if (result == 0) {
    // Once per file: a broken name is never tried again.
    LOG_ERROR << "Unable to decode sound file " << file << "!";
    m_brokenSamples.AddHash(id, new BrokenSamples);
  }
  memory.FreeData();
  return result;
}

uint32_t Audio::PlaySoundEvent(const std::string& name, float volume) {
  if (!m_bInitialized) return 0;
  if (m_pAudioSet) {
    int64_t channel = m_pAudioSet->Play(name);
    // A bank miss, an unloaded pick or a channel of 0 falls through, and the name is then treated
    // as a sample file name.
    if (channel != 0 && channel != AudioSet::kNoEvent) return static_cast<uint32_t>(channel);
  }
  uint32_t id = LoadSample(name, false);
  if (id == 0) return 0;
  return PlaySample(id, volume);
}

void Audio::LoadAudioSet(const std::string& file) {
  if (file.empty()) return;
  m_pAudioSet = std::make_unique<AudioSet>(this);
  m_pAudioSet->Load(file);
}

void Audio::LoadSegments(const std::string& file) {
  if (!m_bInitialized) return;
  std::vector<MusicSegments> segments;
  if (!ReadSegmentsFile(file, segments)) {
    LOG_ERROR << "Unable to load audio segment file " << file << "!";
    return;
  }
  for (MusicSegments& s : segments) {
    auto* seg = new MusicSegments(std::move(s));
    // When Add refuses the segment it is deleted here, so the earlier entry of that name stays.
    if (!m_segments.Add(seg->name, seg)) delete seg;
  }
}

bool Audio::PlaySegment(const std::string& name) {
  if (!m_bInitialized) return false;
  // Asking for the segment already playing does nothing and returns false. The name is recorded
  // only after PlayMusic has started it.
  if (lang::EqualNoCase(name, m_segmentName)) return false;
  const MusicSegments* seg = m_segments.Find(name);
  if (!seg) return false;
  if (PlayMusic(seg->file, seg->bias, true) == 0) return false;
  m_segmentName = name;
  return true;
}

}  // namespace audio
