#pragma once
// The boot pages: full-screen pictures and video clips shown one after another before the
// game's states exist, each faded in from black, held and faded out, optionally skipped by a
// key or mouse-button release. Runs its own small loop (Update, Render) until done.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "foundation/frame_pacer.h"
#include "foundation/keyboard_manager.h"
#include "foundation/mouse_manager.h"
#include "ui/ui_sprite.h"

class AVI;

class BootLoader : public input::KeyboardListener, public input::MouseListener {
 public:
  struct Page {
    float m_stay = 3.0f;
    float m_fadeIn = 1.0f;
    float m_fadeOut = 1.0f;
    ui::UISprite m_picture;
    AVI* m_pVideo = nullptr;
    std::string m_sound;
    uint32_t m_channel = 0;
    uint8_t m_allowSkip = 1;
  };

  explicit BootLoader(bool allowSkip);
  ~BootLoader() override;
  BootLoader(const BootLoader&) = delete;
  BootLoader& operator=(const BootLoader&) = delete;

  // Appends the pages of a page file (a global table "Pages").
  void Load(const std::string& file);
  // Builds and appends one page; false when it has nothing to show.
  bool AddPage(const std::string& name, float stay, float fadeIn, float fadeOut, bool isVideo,
               const std::string& sound, bool allowSkip);

  // One frame of timing, input and audio. The pages wait on time, not on input: a frame comes
  // at most once a refresh of the display rather than as fast as the renderer goes.
  void Update();
  // Draws the current page and presents the frame when what the page shows changed since the
  // last frame presented; otherwise the display keeps showing that one.
  void Render();
  // The next frame is drawn (the page changed, or a message came: the window may need it again).
  void Redraw() { ++m_generation; }
  // Cuts the current page short: it fades out from the strength it reached.
  void Skip();
  void GoToPage(int32_t index);
  bool IsValidPage(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(m_pages.size()); }

  // The fade strength the current page is drawn with (0..1), and whether anything is drawn.
  float GetAlpha() const;
  bool IsDrawn() const;

  // The quad of a clip of that size filling the design height with its aspect kept: x and
  // width in design pixels.
  static void VideoPlacement(int32_t clipWidth, int32_t clipHeight, int32_t& x, int32_t& width);

  void KeyUp(const input::KeyState& key) override;
  void ButtonUp(const input::MouseButtonState& button, const math::Vec2& pos) override;

  bool IsDone() const { return m_done != 0; }
  double GetFrameSeconds() const { return std::chrono::duration<double>(m_pacer.GetPeriod()).count(); }
  int32_t GetCurrent() const { return m_current; }
  size_t GetPageCount() const { return m_pages.size(); }
  const Page* GetPage(int32_t index) const { return IsValidPage(index) ? m_pages[index] : nullptr; }
  const math::Counter& GetFadeIn() const { return m_fadeIn; }
  const math::Counter& GetStay() const { return m_stay; }
  const math::Counter& GetFadeOut() const { return m_fadeOut; }

  // One phase step with an explicit frame time (Update's logic without the timer, the sleep
  // and the message queue).
  void Step(float dt);

  std::vector<Page*> m_pages;

 private:
  // Takes at most one queued window message; releases skip.
  void PollOneMessage();

  // What a frame shows, as the generations of what it draws: the loader's own, the clip's and
  // the outlines'.
  struct Generations {
    uint32_t page = 0;
    uint32_t clip = 0;
    uint32_t outlines = 0;
    bool operator==(const Generations&) const = default;
  };

  // The phase state changes only through Step, Skip and GoToPage, which redraw what they change.
  int32_t m_current = -1;
  math::Counter m_fadeIn;
  math::Counter m_stay;
  math::Counter m_fadeOut;
  uint8_t m_done = 0;
  uint8_t m_allowSkip = 0;
  uint8_t m_skipping = 0;
  FramePacer m_pacer;
  // Bumped by whatever changes what the page shows (page, fade, picture frame) and by messages.
  uint32_t m_generation = 1;
  // At the last frame presented.
  Generations m_presented;
};
