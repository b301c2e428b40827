/*
 * Implements the audio back end over the platform sound library. Samples are decoded from memory
 * into library handles kept in the base's m_samples, and effects play on channels taken from those
 * samples. Music is either a sample channel for ogg, mp3 and wav files, or a tracker module loaded
 * from memory. Effects volume is the effects setting times m_sfxFactor times the per-call volume;
 * music volume is the music setting times m_musicFactor.
 */
#include "audio/bass_audio.h"

#include "foundation/log.h"
#include "foundation/strman.h"
#include "foundation/vfs.h"
#include "platform/sound/sound_api.h"

namespace audio {
namespace {

// Passed to SampleLoad for every sample loaded here.
constexpr uint32_t kMaxPlaybacks = 10;

// Truncated to 0..100 (NaN gives 0).
int32_t ToLibraryVolume(float volume) {
  // Example: 42.9 gives 42, -3 gives 0 and 150 gives 100.
  if (!(volume > 0.0f)) return 0;
  if (volume >= 100.0f) return 100;
  return static_cast<int32_t>(volume);
}

}  // namespace

BassAudio* BassAudio::GetInstance() {
  static BassAudio instance;
  return &instance;
}

BassAudio::~BassAudio() { Shutdown(); }

bool BassAudio::Init(const std::string& audioSetFile) {
  // Cleared first, so a library that fails to start leaves every method that checks m_bInitialized
  // doing nothing.
  m_bInitialized = false;
  if (!sound::Init(1, 44100)) {
    LOG_WARNING << "Unable to load BASS sound system!";
    return false;
  }
  return Audio::Init(audioSetFile);
}

void BassAudio::Shutdown() {
  if (!m_bInitialized) return;
  sound::Free();
  m_bInitialized = false;
  // The library's handles died with it.
  m_samples.Clear();
  m_musicChannel = 0;
}

uint32_t BassAudio::LoadSampleFromMemory(vfs::MemoryFile& file, bool loop) {
  uint32_t handle = sound::SampleLoad(file.GetData(), 0, file.GetSize(), kMaxPlaybacks,
                                      loop ? sound::kSampleLoop : 0u);
  if (handle == 0) return 0;
  auto* sample = new Sample;
  sample->length = file.GetSize();
  sample->handle = handle;
  // Keyed by the hash of the file's name, which LoadSample set to the path, so the id matches the
  // one LoadSample computed.
  sample->id = HashName(file.GetName());
  sample->fileName = file.GetName();
  uint32_t id = sample->id;
  // When the id is already taken, the new handle is freed and the existing sample answers to the
  // same id.
  if (!m_samples.AddHash(id, sample)) {
    sound::SampleFree(handle);
    delete sample;
  }
  return id;
}

uint32_t BassAudio::PlaySample(uint32_t sampleId, float volume) {
  // A muted effects volume returns 0 before a channel is taken.
  if (!m_bInitialized || m_sfxVolume <= 0) return 0;
  Sample* sample = m_samples.FindHash(sampleId);
  if (!sample || sample->handle == 0) return 0;
  uint32_t channel = sound::SampleGetChannel(sample->handle, false);
  if (channel != 0) {
    SetChannelVolume(channel, volume);
    sound::ChannelPlay(channel, true);
  }
  return channel;
}

void BassAudio::SetChannelVolume(uint32_t channel, float volume) {
  float v = static_cast<float>(m_sfxVolume) * m_sfxFactor * volume;
  sound::ChannelSetAttributes(channel, -1, ToLibraryVolume(v), -101);
}

bool BassAudio::IsPlaying(uint32_t channel) {
  return m_bInitialized && channel != 0 && sound::ChannelIsActive(channel) == sound::kPlaying;
}

void BassAudio::StopSound(uint32_t channel) {
  if (m_bInitialized) sound::ChannelStop(channel);
}

void BassAudio::StopMusic() {
  if (!m_bInitialized || m_musicChannel == 0) return;
  sound::ChannelStop(m_musicChannel);
  m_musicChannel = 0;
}

void BassAudio::PauseAll() {
  if (m_bInitialized) sound::Pause();
}

void BassAudio::ResumeAll() {
  if (m_bInitialized) sound::Start();
}

uint32_t BassAudio::GetSampleInfo(uint32_t sampleId) {
  Sample* sample = m_samples.FindHash(sampleId);
  if (!sample || sample->handle == 0) return 0;
  sound::SampleInfo info;
  if (!sound::SampleGetInfo(sample->handle, &info)) return 0;
  return info.length;
}

void BassAudio::SetMusicVolume(int32_t volume) {
  m_musicVolume = volume;
  if (m_musicChannel != 0)
    sound::ChannelSetAttributes(m_musicChannel, -1, ToLibraryVolume(static_cast<float>(volume) * m_musicFactor), -101);
}

void BassAudio::FreeMusic() {
  if (m_musicChannel != 0) {
    sound::ChannelStop(m_musicChannel);
    sound::MusicFree(m_musicChannel);
  }
  m_musicChannel = 0;
  m_musicName.clear();
}

uint32_t BassAudio::PlayMusicSample(uint32_t sampleId, float volume) {
  if (!m_bInitialized) return 0;
  // Stored before the volume check so that a later SetMusicVolume uses it. At a music volume of 5
  // or less the call returns 0 and leaves the current music untouched.
  m_musicFactor = volume;
  if (m_musicVolume <= 5) return 0;
  FreeMusic();
  Sample* sample = m_samples.FindHash(sampleId);
  if (!sample || sample->handle == 0) return 0;
  uint32_t channel = sound::SampleGetChannel(sample->handle, false);
  if (channel == 0) return 0;
  m_musicChannel = channel;
  SetMusicVolume(m_musicVolume);
  sound::ChannelPlay(channel, true);
  return channel;
}

uint32_t BassAudio::PlayMusic(const std::string& file, float volume, bool loop) {
  if (!m_bInitialized) return 0;
  // The same file, if still playing, returns its channel without a restart; if it has stopped, it
  // is loaded and started again.
  if (IsPlaying(m_musicChannel) && lang::EqualNoCase(file, m_musicName)) return m_musicChannel;
  if (file.empty()) return 0;
  std::string ext = vfs::GetExtension(file);
  if (ext == "ogg" || ext == "mp3" || ext == "wav") {
    FreeMusic();
    uint32_t id = LoadSample(file, loop);
    if (id != 0) PlayMusicSample(id, volume);
  } else {
    FreeMusic();
    vfs::MemoryFile memory;
    if (vfs::FileSystem::GetInstance().Load(file, memory)) {
      uint32_t flags = sound::kMusicRamps | sound::kMusicPrescan | (loop ? sound::kSampleLoop : 0u);
      uint32_t music = sound::MusicLoad(memory.GetData(), 0, memory.GetSize(), flags, 0);
      if (music != 0) {
        LOG_COMMENT << "Playing music " << file;
        m_musicChannel = music;
        SetMusicVolume(m_musicVolume);
        sound::ChannelPlay(music, true);
      }
    }
  }
  // Recorded even when loading failed; since no channel is then playing, the next call for the
  // same file still tries to load it.
  m_musicName = file;
  return m_musicChannel;
}

}  // namespace audio
