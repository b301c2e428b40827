/*
 * Plays game music and sound effects by index on an Audio back end, taking names, counts and file
 * names from an AudioData. Init must run first: it sizes the per-sound and per-loop slots,
 * preloads theme and sting samples when caching, applies stored volumes and starts the start
 * theme. Most calls do nothing until then. Update runs each frame: it restarts the theme when its
 * channel ends, reporting a sting or theme ending to the data first, replays loops whose channel
 * ended, plays queued sounds and clears finished sound channels. Names are matched without case,
 * and a name that is not found resolves to index 0.
 */
#include "audio/audio_manager.h"

#include <algorithm>

#include "audio/bass_audio.h"
#include "foundation/game_rms.h"
#include "foundation/log.h"
#include "foundation/strman.h"

namespace audio {
namespace {

// The profile store's volumes, when the application has one.
bool GetStoredVolumes(float& music, float& sfx) {
  GameRMS* rms = GetRMS();
  // An application without a profile store leaves the caller's volumes as they were, and Init then
  // skips setting them.
  if (!rms) return false;
  music = rms->GetMusicVolume();
  sfx = rms->GetSoundVolume();
  return true;
}

// Searches the names one by one; an unmatched name yields 0, not -1, so it selects the first
// entry, and with a count of zero the 0 then fails the index checks.
int32_t FindName(const std::string& name, int32_t count, std::string (AudioData::*get)(int32_t) const,
                 const AudioData* data) {
  for (int32_t i = 0; i < count; ++i)
    if (lang::EqualNoCase((data->*get)(i), name)) return i;
  return 0;
}

}  // namespace

int32_t AudioData::FindTheme(const std::string& name) const {
  return FindName(name, GetThemeCount(), &AudioData::GetThemeName, this);
}
int32_t AudioData::FindSting(const std::string& name) const {
  return FindName(name, GetStingCount(), &AudioData::GetStingName, this);
}
int32_t AudioData::FindSound(const std::string& name) const {
  return FindName(name, GetSoundCount(), &AudioData::GetSoundName, this);
}
int32_t AudioData::FindLoop(const std::string& name) const {
  return FindName(name, GetLoopCount(), &AudioData::GetLoopName, this);
}

AudioManager* AudioManager::GetInstance() {
  BassAudio::GetInstance();  // built first, so that it outlives the manager
  // Statics are destroyed in reverse order of construction, so the destructor's StopAll still
  // reaches the BASS instance.
  static AudioManager instance;
  return &instance;
}

AudioManager::~AudioManager() {
  // Channels are stopped only if Init ran; the data is deleted only if Init was told the manager
  // owns it.
  if (m_pAudioData) GetBackEnd()->StopAll();
  if (m_bOwnsAudioData) delete m_pAudioData;
  m_pAudioData = nullptr;
}

// m_pAudio, when set, takes the place of the BASS singleton.
Audio* AudioManager::GetBackEnd() const { return m_pAudio ? m_pAudio : BassAudio::GetInstance(); }

void AudioManager::Init(AudioData* data, bool owns) {
  if (!data) return;
  // Replacing owned data frees it; passing the same pointer again keeps it alive and only updates
  // ownership from owns.
  if (m_pAudioData && m_bOwnsAudioData && m_pAudioData != data) delete m_pAudioData;
  m_pAudioData = data;
  m_bOwnsAudioData = owns;
  m_bCaching = data->UseCache();
  // Negative counts are clamped to zero so the slot vectors never get a negative size.
  m_themeCount = std::max(0, data->GetThemeCount());
  m_stingCount = std::max(0, data->GetStingCount());
  int32_t soundCount = std::max(0, data->GetSoundCount());
  int32_t loopCount = std::max(0, data->GetLoopCount());

  Audio* audio = GetBackEnd();
  audio->Init(data->GetFolder() + data->GetAudioSetFile());

  float music = 0.0f, sfx = 0.0f;
  if (GetStoredVolumes(music, sfx)) {
    // Stored volumes are truncated, e.g. 72.9 becomes 72.
    audio->SetMusicVolume(static_cast<int32_t>(music));
    audio->SetSFXVolume(static_cast<int32_t>(sfx));
    LOG_INIT << "Audio Manager Init";
  }

  m_themeSamples.clear();
  m_stingSamples.clear();
  // StartTheme uses a cached sample whenever its index is in range, StartSting only for a nonzero
  // handle; otherwise both stream from the file.
  if (m_bCaching) {
    for (int32_t i = 0; i < m_themeCount; ++i)
      m_themeSamples.push_back(audio->LoadSample(MakeFileName(data->GetThemeName(i)), data->IsThemeLooping(i)));
    for (int32_t i = 0; i < m_stingCount; ++i)
      m_stingSamples.push_back(audio->LoadSample(MakeFileName(data->GetStingName(i)), false));
  }

  // Reassigning clears every pending count, channel and reference left from an earlier Init.
  m_soundSlots.assign(static_cast<size_t>(soundCount), SoundSlot{});
  m_loopSlots.assign(static_cast<size_t>(loopCount), LoopSlot{});

  if (m_themeCount > 0) {
    int32_t t = data->GetStartTheme();
    StartTheme(t);
    m_themeIndex = t;
    // One pass means the first end of the start theme is reported through OnThemeEnded.
    m_themePasses = 1;
  }
  LOG_INIT << "Audio Manager Cache Complete";
}

// E.g. folder "music/", name "Intro" and extension ".ogg" give "music/Intro.ogg"; without data the
// name is returned as is.
std::string AudioManager::MakeFileName(const std::string& name) const {
  if (!m_pAudioData) return name;
  return m_pAudioData->GetFolder() + name + m_pAudioData->GetExtension();
}

void AudioManager::StartTheme(int32_t theme) {
  // An out-of-range index leaves no channel, and Update then does not sequence that theme.
  if (theme < 0 || theme >= m_themeCount) {
    m_musicChannel = 0;
    return;
  }
  Audio* audio = GetBackEnd();
  if (m_bCaching && static_cast<size_t>(theme) < m_themeSamples.size())
    m_musicChannel = audio->PlayMusicSample(m_themeSamples[theme], 1.0f);
  else
    m_musicChannel = audio->PlayMusic(MakeFileName(m_pAudioData->GetThemeName(theme)), 1.0f,
                                      m_pAudioData->IsThemeLooping(theme));
}

void AudioManager::SetThemeByIndex(int32_t theme, bool startNow) {
  // Asking for the current theme does nothing even if it has stopped; ResumeCurrent starts it
  // again.
  if (!m_pAudioData || theme == m_themeIndex) return;
  if (theme < 0 || theme >= m_themeCount) {
    LOG_ERROR << "SetTheme: no theme " << theme;
    return;
  }
  m_themeIndex = theme;
  // Without startNow the new theme begins when Update sees the current channel end, and zero
  // passes keep that end from being reported as the new theme's.
  m_themePasses = 0;
  if (startNow) {
    m_bStingPlaying = false;
    m_themePasses = 1;
    StartTheme(theme);
  }
}

void AudioManager::StartSting(int32_t sting) {
  if (!m_pAudioData) return;
  if (sting < 0 || sting >= m_stingCount) {
    LOG_ERROR << "SetSting: no sting " << sting;
    return;
  }
  Audio* audio = GetBackEnd();
  uint32_t channel;
  if (static_cast<size_t>(sting) < m_stingSamples.size() && m_stingSamples[sting] != 0)
    channel = audio->PlayMusicSample(m_stingSamples[sting], 1.0f);
  else
    channel = audio->PlayMusic(MakeFileName(m_pAudioData->GetStingName(sting)), 1.0f, false);
  m_musicChannel = channel;
  // If the sting did not start, channel 0 counts as ended, so Update restarts the current theme on
  // the next frame.
  if (channel != 0) {
    m_themePasses = 0;
    m_bStingPlaying = true;
  }
}

void AudioManager::Update(float frameTime) {
  if (!m_pAudioData) return;
  Audio* audio = GetBackEnd();
  audio->Update(frameTime);

  // Without a valid theme there is nothing to sequence, unless a sting is ending.
  bool validTheme = m_themeIndex >= 0 && m_themeIndex < m_themeCount;
  // Channel 0 counts as ended, so a theme that failed to start is tried again every frame.
  if ((validTheme || m_bStingPlaying) && (m_musicChannel == 0 || !audio->IsPlaying(m_musicChannel))) {
    if (m_bStingPlaying) {
      m_pAudioData->OnStingEnded(m_themeIndex);
      m_bStingPlaying = false;
    } else {
      // E.g. passes 0: no report, passes becomes 1; at the next end OnThemeEnded is called.
      int32_t before = m_themePasses++;
      if (before != 0) m_pAudioData->OnThemeEnded(m_themeIndex);
    }
    // After a sting the current theme plays again from its start.
    StartTheme(m_themeIndex);
  }

  for (size_t i = 0; i < m_loopSlots.size(); ++i) {
    LoopSlot& slot = m_loopSlots[i];
    // A loop whose channel ended is replayed at its stored volume; channel 0 marks a stopped loop
    // and is skipped, so a loop that failed to start is not tried again.
    if (slot.channel != 0 && !audio->IsPlaying(slot.channel))
      slot.channel = audio->PlaySoundEvent(m_pAudioData->GetLoopName(static_cast<int32_t>(i)), slot.volume);
  }

  PlayPendingSounds();

  for (SoundSlot& slot : m_soundSlots)
    if (slot.channel != 0 && !audio->IsPlaying(slot.channel)) slot.channel = 0;
}

bool AudioManager::IsSoundIndex(int32_t sound, const char* what) const {
  if (sound >= 0 && static_cast<size_t>(sound) < m_soundSlots.size()) return true;
  LOG_ERROR << what << ": no sound " << sound;
  return false;
}

bool AudioManager::IsLoopIndex(int32_t loop, const char* what) const {
  if (loop >= 0 && static_cast<size_t>(loop) < m_loopSlots.size()) return true;
  LOG_ERROR << what << ": no loop " << loop;
  return false;
}

void AudioManager::PlaySoundByIndex(int32_t sound, bool playNow, float volume) {
  if (!m_pAudioData || !IsSoundIndex(sound, "PlaySound")) return;
  SoundSlot& slot = m_soundSlots[sound];
  // PlayPendingSounds plays each slot once per call at the latest volume: three requests in one
  // frame give one playback at the third volume.
  ++slot.pending;
  slot.volume = volume;
  if (playNow) PlayPendingSounds();
}

void AudioManager::PlayPendingSounds() {
  if (!m_pAudioData) return;
  Audio* audio = GetBackEnd();
  for (size_t i = 0; i < m_soundSlots.size(); ++i) {
    SoundSlot& slot = m_soundSlots[i];
    if (slot.pending <= 0) continue;
    // Overwrites the channel, so only the newest playback of a sound is tracked.
    slot.channel = audio->PlaySoundEvent(m_pAudioData->GetSoundName(static_cast<int32_t>(i)), slot.volume);
    slot.pending = 0;
  }
}

void AudioManager::StartLoop(int32_t loop, float volume) {
  if (!m_pAudioData || !IsLoopIndex(loop, "PlayLoop")) return;
  LoopSlot& slot = m_loopSlots[loop];
  // Each PlayLoop adds a reference; playback starts only when no channel is held, so the first
  // caller's volume is kept.
  ++slot.references;
  if (slot.channel == 0) {
    slot.volume = volume;
    slot.channel = GetBackEnd()->PlaySoundEvent(m_pAudioData->GetLoopName(loop), volume);
  }
}

void AudioManager::StopLoopByIndex(int32_t loop, bool force) {
  if (!m_pAudioData || !IsLoopIndex(loop, "StopLoop")) return;
  LoopSlot& slot = m_loopSlots[loop];
  // force drops all references at once; otherwise one is released, never going below zero.
  if (force)
    slot.references = 0;
  else if (slot.references > 0)
    --slot.references;
  // With no channel left, Update stops replaying the loop.
  if (slot.references == 0) slot.channel = 0;
}

void AudioManager::SetTheme(const std::string& name, bool startNow) {
  if (m_pAudioData) SetThemeByIndex(m_pAudioData->FindTheme(name), startNow);
}

void AudioManager::SetSting(const std::string& name) {
  if (m_pAudioData) StartSting(m_pAudioData->FindSting(name));
}

void AudioManager::PlaySound(const std::string& name, bool playNow) {
  if (m_pAudioData) PlaySoundByIndex(m_pAudioData->FindSound(name), playNow, 1.0f);
}

void AudioManager::PlaySoundWithBias(const std::string& name, float volume, bool playNow) {
  // Volumes of zero or less are dropped instead of queued.
  if (m_pAudioData && volume > 0.0f) PlaySoundByIndex(m_pAudioData->FindSound(name), playNow, volume);
}

void AudioManager::PlayLoop(const std::string& name) {
  if (m_pAudioData) StartLoop(m_pAudioData->FindLoop(name), 1.0f);
}

void AudioManager::StopLoop(const std::string& name, bool force) {
  if (m_pAudioData) StopLoopByIndex(m_pAudioData->FindLoop(name), force);
}

void AudioManager::ResumeCurrent() {
  if (m_pAudioData) StartTheme(m_themeIndex);
}

bool AudioManager::IsEventPlaying(const std::string& name) {
  if (!m_pAudioData) return false;
  int32_t sound = m_pAudioData->FindSound(name);
  if (!IsSoundIndex(sound, "IsEventPlaying")) return false;
  const SoundSlot& slot = m_soundSlots[sound];
  // A sound that is queued but not yet played counts as playing.
  return slot.pending > 0 || GetBackEnd()->IsPlaying(slot.channel);
}

bool AudioManager::IsLoopActive(const std::string& name) const {
  if (!m_pAudioData) return false;
  int32_t loop = m_pAudioData->FindLoop(name);
  if (!IsLoopIndex(loop, "IsLoopActive")) return false;
  // Reports whether references remain, not whether the channel is audible.
  return m_loopSlots[loop].references > 0;
}

const AudioManager::SoundSlot* AudioManager::GetSoundSlot(int32_t sound) const {
  // Null for an out-of-range index, which covers every index before Init.
  if (sound < 0 || static_cast<size_t>(sound) >= m_soundSlots.size()) return nullptr;
  return &m_soundSlots[sound];
}

const AudioManager::LoopSlot* AudioManager::GetLoopSlot(int32_t loop) const {
  if (loop < 0 || static_cast<size_t>(loop) >= m_loopSlots.size()) return nullptr;
  return &m_loopSlots[loop];
}

}  // namespace audio
