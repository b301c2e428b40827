// The script classes "Audio" and "AudioManager" and the global "GetAudioMan".
#include "audio/audio_manager.h"
#include "audio/base_audio.h"
#include "platform/lua/bind.h"

namespace audio {

// Registers the script class "Audio"; "PlaySound" and "PlaySoundEvent" both call
// Audio::PlaySoundEvent, so scripts may use either name.
void Audio::RegisterLuaBindings(lua_State* L) {
  lua::Class<Audio>(L, "Audio")
      .Method("PlaySoundEvent", &Audio::PlaySoundEvent)
      .Method("PlaySound", &Audio::PlaySoundEvent)
      .Method("PlayMusic", &Audio::PlayMusic)
      .Method("StopSound", &Audio::StopSound)
      .Method("StopAll", &Audio::StopAll)
      .Method("SetSFXVolume", &Audio::SetSFXVolume)
      .Method("SetMusicVolume", &Audio::SetMusicVolume)
      .Method("GetSFXVolume", &Audio::GetSFXVolume)
      .Method("GetMusicVolume", &Audio::GetMusicVolume)
      .Method("PlaySegment", &Audio::PlaySegment);
}

// Registers "AudioManager", whose methods take names that the manager matches without case,
// resolving an unknown name to index 0.
void AudioManager::RegisterLuaBindings(lua_State* L) {
  lua::Class<AudioManager>(L, "AudioManager")
      .Method("SetTheme", &AudioManager::SetTheme)
      .Method("SetSting", &AudioManager::SetSting)
      .Method("PlaySound", &AudioManager::PlaySound)
      .Method("PlaySoundWithBias", &AudioManager::PlaySoundWithBias)
      .Method("PlayLoop", &AudioManager::PlayLoop)
      .Method("StopLoop", &AudioManager::StopLoop)
      .Method("ResumeCurrent", &AudioManager::ResumeCurrent)
      .Method("IsEventPlaying", &AudioManager::IsEventPlaying)
      .Method("IsLoopActive", &AudioManager::IsLoopActive);
  // The global "GetAudioMan" gives scripts the single manager from AudioManager::GetInstance,
  // which constructs the BASS back end first.
  lua::Def(L, "GetAudioMan", &AudioManager::GetInstance);
}

}  // namespace audio
