#pragma once
// Sequences what the game hears: the theme on one music channel, stings, looping sounds held
// by reference counts, and one-shot sound events started together at the next update.
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

namespace audio {

class Audio;

// The game's description of its music and sounds, by index and by name.
class AudioData {
 public:
  virtual ~AudioData() = default;                                  // 0
  virtual int32_t GetStartTheme() const { return 0; }             // 1
  virtual std::string GetFolder() const { return "sounds/"; }     // 2
  virtual std::string GetAudioSetFile() const { return "soundbank.lua"; }  // 3
  virtual std::string GetExtension() const { return ".ogg"; }     // 4
  virtual bool IsThemeLooping(int32_t theme) const { return false; }  // 5
  virtual bool UseCache() const { return true; }                  // 6
  virtual int32_t GetThemeCount() const = 0;                      // 7
  virtual int32_t GetStingCount() const = 0;                      // 8
  virtual int32_t GetSoundCount() const = 0;                      // 9
  virtual int32_t GetLoopCount() const = 0;                       // 10
  virtual std::string GetThemeName(int32_t index) const = 0;      // 11
  virtual std::string GetStingName(int32_t index) const = 0;      // 12
  virtual std::string GetSoundName(int32_t index) const = 0;      // 13
  virtual std::string GetLoopName(int32_t index) const = 0;       // 14
  // May change the theme index before the theme starts again.
  virtual void OnThemeEnded(int32_t& theme) {}                    // 15
  virtual void OnStingEnded(int32_t& theme) {}                    // 16
  // Index of the first entry whose name equals name ignoring case; 0 when none does.
  virtual int32_t FindTheme(const std::string& name) const;      // 17
  virtual int32_t FindSting(const std::string& name) const;      // 18
  virtual int32_t FindSound(const std::string& name) const;      // 19
  virtual int32_t FindLoop(const std::string& name) const;       // 20
};

class AudioManager {
 public:
  struct SoundSlot {
    uint32_t channel = 0;
    int32_t pending = 0;
    float volume = 0.0f;
  };
  struct LoopSlot {
    uint32_t channel = 0;
    int32_t references = 0;
    float volume = 0.0f;
  };

  // The process-wide manager, built on first use, destroyed at exit.
  static AudioManager* GetInstance();

  AudioManager() = default;
  virtual ~AudioManager();
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;

  // Uses this back end instead of the process-wide one; set before Init (tests).
  void SetBackEnd(Audio* audio) { m_pAudio = audio; }
  Audio* GetBackEnd() const;

  void Init(AudioData* data, bool owns);
  void Update(float frameTime);
  void SetThemeByIndex(int32_t theme, bool startNow);
  void StartSting(int32_t sting);
  void PlaySoundByIndex(int32_t sound, bool playNow, float volume);
  void StartLoop(int32_t loop, float volume);
  void StopLoopByIndex(int32_t loop, bool force);
  void PlayPendingSounds();
  std::string MakeFileName(const std::string& name) const;

  // The script operations, by name.
  void SetTheme(const std::string& name, bool startNow);
  void SetSting(const std::string& name);
  void PlaySound(const std::string& name, bool playNow);
  void PlaySoundWithBias(const std::string& name, float volume, bool playNow);
  void PlayLoop(const std::string& name);
  void StopLoop(const std::string& name, bool force);
  void ResumeCurrent();
  bool IsEventPlaying(const std::string& name);
  bool IsLoopActive(const std::string& name) const;

  AudioData* GetAudioData() const { return m_pAudioData; }
  uint32_t GetMusicChannel() const { return m_musicChannel; }
  int32_t GetThemeIndex() const { return m_themeIndex; }
  int32_t GetThemePasses() const { return m_themePasses; }
  bool IsStingPlaying() const { return m_bStingPlaying; }
  const SoundSlot* GetSoundSlot(int32_t sound) const;
  const LoopSlot* GetLoopSlot(int32_t loop) const;

  // The class "AudioManager" and the global "GetAudioMan" in the given state.
  static void RegisterLuaBindings(lua_State* L);

 private:
  void StartTheme(int32_t theme);
  bool IsSoundIndex(int32_t sound, const char* what) const;
  bool IsLoopIndex(int32_t loop, const char* what) const;

  AudioData* m_pAudioData = nullptr;
  std::vector<uint32_t> m_themeSamples;  // empty unless caching
  std::vector<uint32_t> m_stingSamples;  // empty unless caching
  uint32_t m_musicChannel = 0;
  int32_t m_themeIndex = -1;
  int32_t m_themePasses = 0;
  bool m_bStingPlaying = false;
  bool m_bCaching = true;
  std::vector<SoundSlot> m_soundSlots;
  std::vector<LoopSlot> m_loopSlots;
  bool m_bOwnsAudioData = true;
  int32_t m_themeCount = 0;
  int32_t m_stingCount = 0;
  Audio* m_pAudio = nullptr;
};

}  // namespace audio
