#pragma once
// A back end that records what the audio manager and the sound bank ask of it.
#include <set>
#include <string>
#include <vector>

#include "audio/base_audio.h"

namespace testaudio {

struct Play {
  std::string what;  // "music_sample", "music", "event", "sample"
  std::string name;  // file or event name
  uint32_t id = 0;
  float volume = 0.0f;
  uint32_t channel = 0;
};

class FakeAudio : public audio::Audio {
 public:
  // Plays and the base's sound bank / segments are skipped: only the flag is set.
  bool Init(const std::string& audioSetFile) override {
    m_bInitialized = true;
    initFile = audioSetFile;
    return true;
  }
  void Shutdown() override { m_bInitialized = false; }
  uint32_t LoadSample(const std::string& file, bool loop) override {
    loads.push_back(file + (loop ? " loop" : ""));
    if (missing.count(file)) return 0;
    return HashName(file);
  }
  uint32_t PlayMusic(const std::string& file, float volume, bool loop) override {
    return Record({"music", file, 0, volume, 0});
  }
  uint32_t PlayMusicSample(uint32_t id, float volume) override {
    return Record({"music_sample", NameOf(id), id, volume, 0});
  }
  uint32_t PlaySoundEvent(const std::string& name, float volume) override {
    if (useBase) return Audio::PlaySoundEvent(name, volume);
    return Record({"event", name, 0, volume, 0});
  }
  uint32_t LoadSampleFromMemory(vfs::MemoryFile&, bool) override { return 0; }
  uint32_t PlaySample(uint32_t id, float volume) override {
    return Record({"sample", NameOf(id), id, volume, 0});
  }
  void SetChannelVolume(uint32_t, float) override {}
  bool IsPlaying(uint32_t channel) override { return channel != 0 && playing.count(channel) != 0; }
  void StopSound(uint32_t channel) override { playing.erase(channel); }
  void StopMusic() override {}
  void PauseAll() override { paused = true; }
  void ResumeAll() override { paused = false; }
  uint32_t GetSampleInfo(uint32_t id) override { return id == 0 ? 0 : 2048; }
  void StopAll() override { ++stopAlls; }

  // Ends a playing channel, as the library would at the end of a sound.
  void End(uint32_t channel) { playing.erase(channel); }
  const Play& Last() const { return plays.back(); }
  // Names the ids of LoadSample by their files, for readable expectations.
  void Name(const std::string& file) { names.emplace_back(HashName(file), file); }
  void SetInitialized(bool on) { m_bInitialized = on; }
  void LoadBank(const std::string& file) { LoadAudioSet(file); }

  std::string initFile;
  std::vector<std::string> loads;
  std::set<std::string> missing;
  std::vector<Play> plays;
  std::set<uint32_t> playing;
  bool paused = false;
  bool useBase = false;
  int stopAlls = 0;

 private:
  uint32_t Record(Play p) {
    bool fails = (p.what == "music_sample" || p.what == "sample") && p.id == 0;
    p.channel = fails ? 0 : m_next++;
    if (p.channel) playing.insert(p.channel);
    plays.push_back(p);
    return p.channel;
  }
  std::string NameOf(uint32_t id) const {
    for (auto& n : names)
      if (n.first == id) return n.second;
    return std::to_string(id);
  }
  std::vector<std::pair<uint32_t, std::string>> names;
  uint32_t m_next = 100;
};

}  // namespace testaudio
