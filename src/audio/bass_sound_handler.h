#pragma once
// The Flash kit's sound handler over the sound library: SWF sounds become samples, a handle
// is the index of its sample in the table (0 there means no sample).
#include <cstdint>
#include <vector>

#include "platform/flash/gameswf.h"
#include "platform/sound/sound_api.h"

class BassSoundHandler : public gameswf::sound_handler {
 public:
  BassSoundHandler() = default;
  ~BassSoundHandler() override;

  int create_sound(void* data, int dataBytes, int sampleCount, format_type format, int sampleRate,
                   bool stereo) override;
  void append_sound(int handle, void* data, int dataBytes) override {}
  // Plays the sample from its start; a loop count above one replays it as it ends.
  void play_sound(int handle, int loopCount) override;
  void stop_sound(int handle) override;
  void stop_all_sounds() override {}
  void delete_sound(int handle) override;
  void advance(float seconds) override;

  const std::vector<sound::Handle>& GetSounds() const { return m_sounds; }
  // Plays still owed to the loop counts of the sound's playing channels.
  int GetRepeatsLeft(int handle) const {
    int n = 0;
    for (const Playing& p : m_playing) n += p.handle == handle ? p.repeatsLeft : 0;
    return n;
  }

 private:
  struct Playing {
    int handle;
    sound::Handle channel;
    int repeatsLeft;
  };
  bool IsSample(int handle) const { return handle >= 0 && size_t(handle) < m_sounds.size() && m_sounds[handle] != 0; }

  bool m_open = true;
  std::vector<sound::Handle> m_sounds;
  std::vector<Playing> m_playing;
};

namespace gameswf {
// The handler the Flash driver installs.
sound_handler* create_sound_handler_bass();
}  // namespace gameswf
