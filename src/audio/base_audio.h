/*
 * Declares the abstract audio back end and the data it keeps. Derived classes supply the library
 * calls: loading from memory, playing samples and music, and channel control. The base keeps the
 * sample cache keyed by file-name hash, the set of broken files, the named music segments and the
 * sound bank. Sample ids are those hashes, and a return of 0 means failure.
 */
#pragma once
// The program's audio interface: samples by file name, one music channel, sound events from
// the sound bank, named music segments, effects and music volumes.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/named_set.h"

struct lua_State;

namespace vfs {
class MemoryFile;
}

namespace audio {

class AudioSet;

// One loaded sample; its id is the key it is stored under in m_samples.
struct Sample {
  uint32_t length = 0;  // bytes
  uint32_t handle = 0;  // sound library sample
  uint32_t id = 0;      // HashName of the file name
  std::string fileName;
};

// A named music file read from the segments file; PlaySegment plays its file at its bias, looping.
struct MusicSegments {
  std::string name;
  std::string file;
  int32_t order = 0;
  int32_t row = 0;
  float bias = 1.0f;  // the volume the segment plays at
};

class Audio {
 public:
  // A file name that failed to load; its presence is all that counts.
  struct BrokenSamples {};

  Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // The base version marks the object initialized and loads the bank from audioSetFile, or no bank
  // when that name is empty. It then loads the segments from sounds/segments.lua and returns true.
  virtual bool Init(const std::string& audioSetFile);                       // 0
  virtual void Shutdown() = 0;                                              // 1
  virtual void Update(float frameTime);                                     // 2
  virtual uint32_t LoadSample(const std::string& file, bool loop);          // 3
  virtual void StopAll();                                                   // 4
  virtual uint32_t PlayMusic(const std::string& file, float volume, bool loop) = 0;  // 5
  virtual uint32_t PlayMusicSample(uint32_t sampleId, float volume);        // 6
  virtual uint32_t PlaySoundEvent(const std::string& name, float volume);   // 7
  // Returns the id under which the sample is stored in m_samples, or 0. LoadSample sets the file's
  // name to its path before calling it.
  virtual uint32_t LoadSampleFromMemory(vfs::MemoryFile& file, bool loop) = 0;  // 8
  virtual uint32_t PlaySample(uint32_t sampleId, float volume) = 0;         // 9
  virtual void SetChannelVolume(uint32_t channel, float volume) = 0;        // 10
  virtual bool IsPlaying(uint32_t channel) = 0;                             // 11
  virtual void StopSound(uint32_t channel) = 0;                             // 12
  virtual void StopMusic() = 0;                                             // 13
  virtual void PauseAll() = 0;                                              // 14
  virtual void ResumeAll() = 0;                                             // 15
  virtual uint32_t GetSampleInfo(uint32_t sampleId) = 0;                    // 16
  virtual void SetSFXVolume(int32_t volume);                                // 17
  virtual void SetMusicVolume(int32_t volume);                              // 18
  virtual ~Audio();                                                         // 19

  int32_t GetSFXVolume() const { return m_sfxVolume; }
  int32_t GetMusicVolume() const { return m_musicVolume; }
  bool PlaySegment(const std::string& name);
  void LoadSegments(const std::string& file);
  void LoadAudioSet(const std::string& file);

  bool IsInitialized() const { return m_bInitialized; }
  AudioSet* GetAudioSet() const { return m_pAudioSet.get(); }
  const MusicSegments* FindSegment(const std::string& name) const { return m_segments.Find(name); }
  uint32_t GetMusicChannel() const { return m_musicChannel; }

  // The class "Audio" in the given state.
  static void RegisterLuaBindings(lua_State* L);

 protected:
  uint32_t m_musicChannel = 0;
  std::unique_ptr<AudioSet> m_pAudioSet;
  // Effects and music volumes start at 70; BassAudio scales them and truncates the result into
  // 0..100.
  int32_t m_sfxVolume = 70;
  int32_t m_musicVolume = 70;
  std::string m_musicName;
  // Scales the effects volume in BassAudio::SetChannelVolume: 70 * 0.6 gives 42 at full per-sound
  // volume.
  float m_sfxFactor = 0.6f;
  // The volume of the current music, set by BassAudio::PlayMusicSample and applied together with
  // the music volume.
  float m_musicFactor = 1.0f;
  num::NamedSet<Sample*> m_samples;
  num::NamedSet<MusicSegments*> m_segments;
  num::NamedSet<BrokenSamples*> m_brokenSamples;
  // The segment last started by PlaySegment, compared ignoring case.
  std::string m_segmentName;
  bool m_bInitialized = false;
};

}  // namespace audio
