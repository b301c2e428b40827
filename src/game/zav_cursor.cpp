/*
 * Drives the game's mouse cursor as one process-wide object. Each Update, called from the
 * application's frame, reads the mouse position and picks either the animated cursor file for the
 * current kind or the system cursor, depending on a save unlock flag. It then advances the two
 * pointer effects and the click effect and notes whether the mouse moved. A mouse listener
 * registered at construction emits the click burst on each button press.
 */
#include "game/zav_cursor.h"

#include <SDL.h>

#include <cstdio>

#include "foundation/game_application.h"
#include "foundation/strman.h"
#include "foundation/window_handler_win32.h"
#include "game/zav_rms.h"
#include "scene/part2d.h"

namespace {

// Kind names by index, one entry per kind up to and including UNKNOWN.
const char* const kKindNames[ZAVCursor::UNKNOWN + 1] = {
    "normal",           "magnify",          "down",           "hand", "up", "left", "right", "color_picker_004",
    "color_picker_003", "color_picker_002", "color_picker_001", "text_bubble", "unknown",
};

std::unique_ptr<part2d::Part2D> LoadEffect(const char* file) {
  auto effect = std::make_unique<part2d::Part2D>();
  effect->Load(file);
  return effect;
}

}  // namespace

void ZAVMouseListener::ButtonDown(const input::MouseButtonState&, const math::Vec2&) {
  ZAVCursor::GetInstance().ClickBurst();
}

ZAVCursor& ZAVCursor::GetInstance() {
  static ZAVCursor instance;
  return instance;
}

ZAVCursor::ZAVCursor() {
  m_pPointerEffects[0] = LoadEffect("effects/cursor.p2d");
  m_pPointerEffects[1] = LoadEffect("effects/cursor.p2d");
  m_pClickEffect = LoadEffect("effects/click.p2d");
  m_pos = input::MouseManager::GetInstance().GetPosition();
  m_pListener = std::make_unique<ZAVMouseListener>();
  input::MouseManager::GetInstance().AddListener(m_pListener.get());
  // The system cursor is captured once, and only when SDL video is running; it is the cursor used
  // whenever the animated one is not.
  m_pSystemCursor = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCursor() : nullptr;
  ApplyKind(0.0f);
}

ZAVCursor::~ZAVCursor() = default;

std::string ZAVCursor::GetKindName(int32_t index) {
  // Indexes out of range give "unknown".
  if (index < 0 || index >= kKindCount) return kKindNames[UNKNOWN];
  return kKindNames[index];
}

int32_t ZAVCursor::GetKindByName(const std::string& name) {
  for (int32_t i = 0; i <= UNKNOWN; ++i)
    if (lang::EqualNoCase(name, kKindNames[i])) return i;
  return UNKNOWN;
}

std::string ZAVCursor::GetKindFile(int32_t kind) {
  char file[64];
  // Files are numbered from 1 with two digits: kind 0 gives "cursors/cursor_01.ani" and kind 10
  // gives "cursors/cursor_11.ani".
  std::snprintf(file, sizeof(file), "cursors/cursor_%.2d.ani", kind + 1);
  return file;
}

void ZAVCursor::ApplyKind(float dt) {
  auto* handler = g_pGameApp ? dynamic_cast<WindowHandlerWin32*>(g_pGameApp->GetHandler()) : nullptr;
  // Nothing happens without an application, or when its handler is not the Win32 handler.
  if (!handler) return;
  const ZAVRMS* rms = ZAVRMS::GetInstance();
  // The animated file is used only when the unlock flag equals 1; otherwise the system cursor is
  // set again on every call.
  if (rms && rms->GetUnlockFlag(ZAVRMS::kUnlockAnimatedCursor) == 1) {
    handler->SetCursorFromFile(GetKindFile(m_kind));
    handler->AnimateCursor(dt);
  } else {
    handler->SetCursorHandle(m_pSystemCursor);
  }
}

void ZAVCursor::Update(float dt) {
  m_pos = input::MouseManager::GetInstance().GetPosition();
  ApplyKind(dt);
  for (auto& effect : m_pPointerEffects) effect->Update(dt);
  m_pClickEffect->Update(dt);
  // The flag compares against the previous call's position, so it stays true for one frame after
  // each movement larger than 0.001.
  m_bMoved = (m_pos - m_prevPos).Magnitude() > 0.001f;
  m_prevPos = m_pos;
}

void ZAVCursor::RenderEffects() {
  const math::Vec2 zero(0.0f, 0.0f), one(1.0f, 1.0f);
  for (auto& effect : m_pPointerEffects) effect->Render(zero, 1.0f, zero, one);
  m_pClickEffect->Render(zero, 1.0f, zero, one);
}

void ZAVCursor::ClickBurst() {
  const math::Vec2 pos = input::MouseManager::GetInstance().GetPosition();
  if (!m_pClickEffect) return;
  // Four particles are emitted at the press position with zero velocity.
  for (int i = 0; i < 4; ++i) m_pClickEffect->Emit(1.0f, pos, math::Vec2(0.0f, 0.0f));
}
