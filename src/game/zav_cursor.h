#pragma once
// The game's mouse cursor: one animated ".ani" cursor per kind (or the system cursor when the
// player switched them off), and a particle burst at the pointer on every button press.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/math.h"
#include "foundation/mouse_manager.h"

struct SDL_Cursor;
namespace part2d {
class Part2D;
}

// Starts the cursor's click burst on any button press, anywhere.
class ZAVMouseListener : public input::MouseListener {
 public:
  void ButtonDown(const input::MouseButtonState& button, const math::Vec2& pos) override;
};

class ZAVCursor {
 public:
  enum Kind : int32_t {
    NORMAL = 0,
    MAGNIFY = 1,
    DOWN = 2,
    HAND = 3,
    UP = 4,
    LEFT = 5,
    RIGHT = 6,
    COLOR_PICKER_004 = 7,
    COLOR_PICKER_003 = 8,
    COLOR_PICKER_002 = 9,
    COLOR_PICKER_001 = 10,
    TEXT_BUBBLE = 11,
    UNKNOWN = 12,
  };
  static constexpr int32_t kKindCount = 12;

  static ZAVCursor& GetInstance();

  ZAVCursor();
  ~ZAVCursor();
  ZAVCursor(const ZAVCursor&) = delete;
  ZAVCursor& operator=(const ZAVCursor&) = delete;

  // Applied at the next Update.
  void SetCursor(int32_t kind) { m_kind = kind; }
  int32_t GetCursor() const { return m_kind; }
  static std::string GetKindName(int32_t index);
  // The kind of a name, case ignored; UNKNOWN (12) when none matches.
  static int32_t GetKindByName(const std::string& name);
  // "cursors/cursor_%.2d.ani" of kind + 1.
  static std::string GetKindFile(int32_t kind);

  void Update(float dt);
  void RenderEffects();
  void ClickBurst();

  const math::Vec2& GetPosition() const { return m_pos; }
  bool HasMoved() const { return m_bMoved; }
  part2d::Part2D* GetClickEffect() const { return m_pClickEffect.get(); }

 private:
  // Shows the kind's cursor; an animated one runs on by dt.
  void ApplyKind(float dt);

  int32_t m_kind = NORMAL;
  std::unique_ptr<part2d::Part2D> m_pPointerEffects[2];
  std::unique_ptr<part2d::Part2D> m_pClickEffect;
  math::Vec2 m_pos{0.0f, 0.0f};
  math::Vec2 m_prevPos{0.0f, 0.0f};
  bool m_bMoved = true;
  SDL_Cursor* m_pSystemCursor = nullptr;
  std::unique_ptr<ZAVMouseListener> m_pListener;
};
