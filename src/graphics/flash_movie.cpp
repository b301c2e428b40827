/*
 * Plays one Flash movie root loaded through the live UI manager's Flash driver. Update gives the
 * kit the mouse position in pixels and one button flag, then advances by the scaled elapsed time.
 * On the last frame it rewinds when looping and then calls the completion callback. Render turns a
 * screen-fraction rectangle into a pixel viewport shifted by the screen offset. It draws with a
 * transparent background and then restores the renderer's default states.
 */
#include "graphics/flash_movie.h"

#include "foundation/log.h"
#include "foundation/mouse_manager.h"
#include "graphics/flash_driver.h"
#include "graphics/graphics.h"
#include "platform/flash/gameswf.h"
#include "ui/ui_manager.h"

FlashMovie::FlashMovie() = default;

FlashMovie::~FlashMovie() = default;

bool FlashMovie::CreateMovieInstance(const std::string& file) {
  // The old root is dropped first, so a failed load leaves the movie empty instead of keeping the
  // previous file; the file name changes only on success.
  m_root.reset();
  ui::UIManager* ui = ui::UIManager::Live();
  FlashDriver* driver = ui ? ui->GetFlash() : nullptr;
  if (driver) m_root = driver->LoadFile(file);
  if (!m_root) {
    LOG_ERROR << "Can't create a movie Instance from flash file " << file;
    return false;
  }
  m_fileName = file;
  return true;
}

void FlashMovie::Update(float elapsed) {
  if (!m_root || m_paused) return;
  input::MouseManager& mouse = input::MouseManager::GetInstance();
  const math::Vec2 pos = mouse.GetPosition();
  // Either mouse button counts as pressed, and the kit only ever gets 1 or 0.
  const int32_t buttons = mouse.IsButtonDown(input::MOUSE_LEFT) || mouse.IsButtonDown(input::MOUSE_RIGHT) ? 1 : 0;
  m_root->notify_mouse_state(static_cast<int32_t>(pos.x * float(ScreenMetrics.Width)),
                             static_cast<int32_t>(pos.y * float(ScreenMetrics.Height)), buttons);
  m_root->advance(elapsed * m_speed);
  // True while the current frame is the last one, e.g. frame index 9 of a 10-frame movie. With
  // looping, the jump to frame 0 happens before the callback runs.
  if (m_root->get_frame_count() == m_root->get_current_frame() + 1) {
    if (m_looping) m_root->goto_frame(0);
    if (m_callback) m_callback(this, m_userData);
  }
}

void FlashMovie::Render(const math::Vec2& position, const math::Vec2& size) {
  // A rectangle reaching past any screen edge returns before anything is drawn and before the
  // render states are reset.
  if (position.x + size.x > 1.0f || position.y + size.y > 1.0f || position.x < 0.0f || position.y < 0.0f) return;
  Graphics* g = Graphics::GetInstance();
  if (m_root && g) {
    const float w = float(ScreenMetrics.Width), h = float(ScreenMetrics.Height);
    const int32_t ox = GetScreenOffsetX(), oy = GetScreenOffsetY();
    m_root->set_display_viewport(static_cast<int32_t>(position.x * w) + ox, static_cast<int32_t>(position.y * h) + oy,
                                 static_cast<int32_t>(size.x * w), static_cast<int32_t>(size.y * h));
    m_root->set_background_alpha(0.0f);
    m_root->display();
  }
  // Runs whenever a renderer exists, even when there is no movie root to draw.
  if (g) g->SetDefaultRenderStates();
}

void FlashMovie::Rewind() {
  if (m_root) m_root->goto_frame(0);
}
