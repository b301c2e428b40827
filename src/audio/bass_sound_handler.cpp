/*
 * Maps Flash sounds onto library samples. create_sound decodes or copies the data into a sample
 * and appends it to m_sounds, and play_sound takes a fresh channel for each play. advance restarts
 * channels that still have loop plays left once the library reports them stopped.
 */
#include "audio/bass_sound_handler.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint32_t kMaxPlaybacks = 8;
}  // namespace

BassSoundHandler::~BassSoundHandler() = default;  // the samples go with the sound library

int BassSoundHandler::create_sound(void* data, int dataBytes, int sampleCount, format_type format, int sampleRate,
                                   bool stereo) {
  if (!m_open) return 0;
  sound::Handle sample = 0;
  if (format == FORMAT_NATIVE16) {
    void* buffer = sound::SampleCreate(static_cast<uint32_t>(std::max(dataBytes, 0)), 44100, stereo ? 2 : 1,
                                       kMaxPlaybacks, 0);
    if (buffer && data && dataBytes > 0) {
      std::memcpy(buffer, data, static_cast<size_t>(dataBytes));
      sample = sound::SampleCreateDone();
    }
  } else if (format == FORMAT_MP3) {
    sample = sound::SampleLoad(data, 0, static_cast<size_t>(std::max(dataBytes, 0)), kMaxPlaybacks,
                               stereo ? 0u : uint32_t(sound::kSampleMono));
  }
  if (!sample) {
    gameswf::log_error("Unable to load sound\n");
    gameswf::log_error("BASS Error Code %i\n", sound::ErrorGetCode());
  }
  // Appended even when 0, so every call takes a new index and the handles already given out stay
  // aligned with their samples.
  m_sounds.push_back(sample);
  return static_cast<int>(m_sounds.size() - 1);
}

void BassSoundHandler::play_sound(int handle, int loopCount) {
  if (!IsSample(handle)) return;
  sound::Handle channel = sound::SampleGetChannel(m_sounds[handle], false);
  if (!channel || !sound::ChannelPlay(channel, true)) return;
  // Example: loopCount 3 records 2 plays left; advance restarts the sound twice and then drops the
  // entry.
  if (loopCount > 1) m_playing.push_back({handle, channel, loopCount - 1});
}

void BassSoundHandler::advance(float) {
  for (Playing& p : m_playing) {
    if (p.repeatsLeft <= 0 || !IsSample(p.handle)) {
      p.repeatsLeft = 0;
      continue;
    }
    if (sound::ChannelIsActive(p.channel) != sound::kStopped) continue;
    p.channel = sound::SampleGetChannel(m_sounds[p.handle], false);
    // A failed restart ends the loop at once.
    p.repeatsLeft = p.channel && sound::ChannelPlay(p.channel, true) ? p.repeatsLeft - 1 : 0;
  }
  m_playing.erase(std::remove_if(m_playing.begin(), m_playing.end(), [](const Playing& p) { return p.repeatsLeft <= 0; }),
                  m_playing.end());
}

void BassSoundHandler::stop_sound(int handle) {
  if (!IsSample(handle)) return;
  sound::SampleStop(m_sounds[handle]);
  // Zeroing the slot makes IsSample false, so later plays, deletes and pending loop restarts of
  // this handle do nothing.
  m_sounds[handle] = 0;
}

void BassSoundHandler::delete_sound(int handle) {
  if (!IsSample(handle)) return;
  sound::SampleFree(m_sounds[handle]);
}

namespace gameswf {
sound_handler* create_sound_handler_bass() { return new BassSoundHandler(); }
}  // namespace gameswf
