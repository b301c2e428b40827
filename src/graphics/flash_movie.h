#pragma once
// One playing Flash movie: speed, pause, looping and a completion callback, advanced each
// frame with the mouse state and drawn into a rectangle of the screen.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/math.h"

namespace gameswf {
class MovieRoot;
}

class FlashMovie {
 public:
  using CompletionCallback = void (*)(FlashMovie* movie, uint32_t userData);

  FlashMovie();
  ~FlashMovie();
  FlashMovie(const FlashMovie&) = delete;
  FlashMovie& operator=(const FlashMovie&) = delete;

  // Loads the file through the UI manager's Flash driver; false (and a log line) when it fails.
  bool CreateMovieInstance(const std::string& file);
  void Update(float elapsed);
  // Position and size are screen fractions; a rectangle not inside the screen is refused.
  void Render(const math::Vec2& position, const math::Vec2& size);
  void Rewind();

  float GetSpeed() const { return m_speed; }
  void SetSpeed(float speed) { m_speed = speed; }
  bool IsPaused() const { return m_paused; }
  void SetPaused(bool paused) { m_paused = paused; }
  bool IsLooping() const { return m_looping; }
  void SetLooping(bool looping) { m_looping = looping; }
  const std::string& GetFileName() const { return m_fileName; }
  void SetCompletionCallback(CompletionCallback callback, uint32_t userData) {
    m_callback = callback;
    m_userData = userData;
  }
  gameswf::MovieRoot* GetRoot() const { return m_root.get(); }

 private:
  std::shared_ptr<gameswf::MovieRoot> m_root;
  float m_speed = 1.0f;
  bool m_paused = false;
  bool m_looping = true;
  std::string m_fileName;
  CompletionCallback m_callback = nullptr;
  uint32_t m_userData = 0;
};
