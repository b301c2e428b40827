/*
 * Couples a minigame to the interface tree through two widgets. ZAVMinigameRenderHelper sits
 * inside the minigame's panel. Its Tick drives the minigame's Update and a black veil, and its
 * Render draws the minigame inside the parent's rectangle. ZAVRenderHelper is a root panel that
 * takes the minigame's panel as a child and keeps a ZAVImageCache of it. While ShowsSnapshot
 * holds, Tick refreshes that cache and Render draws it scaled and tinted in place of the live
 * panel.
 */
#include "minigame/zav_render_helper.h"

#include <algorithm>

#include "graphics/graphics.h"
#include "minigame/zav_image_cache.h"
#include "minigame/zav_minigame_base.h"
#include "minigame/zav_minigame_world.h"
#include "ui/ui_manager.h"

ZAVMinigameRenderHelper::ZAVMinigameRenderHelper(ui::UIWidget* parent, const std::string& name)
    : ui::UIWidget(parent, name) {
  m_VeilSprite.Create("ui_img/black_bg.png", math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  m_VeilSprite.m_Pos = math::Vec2(0.0f, 0.0f);
  m_VeilSprite.m_Size = math::Vec2(1.0f, 1.0f);
}

ZAVMinigameRenderHelper::~ZAVMinigameRenderHelper() = default;

bool ZAVMinigameRenderHelper::Tick(float dt) {
  if (!ui::UIWidget::Tick(dt)) return false;
  if (!m_pMinigame) return true;
  // Without a world the minigame always updates. With a world but no HUD, neither branch runs, so
  // it does not update and the veil holds still.
  ZAVMinigameWorld* world = m_pMinigame->m_pWorld;
  if (!world) {
    m_pMinigame->Update(dt);
  } else if (world->HasHUD()) {
    if (world->IsPopupOpen()) {
      // The veil moves at one unit per second, so from 0 it reaches kMaxVeil 0.85 after 0.85 s.
      // The minigame does not update while the veil rises.
      if (m_Veil < kMaxVeil) m_Veil = std::min(m_Veil + dt, kMaxVeil);
    } else {
      m_pMinigame->Update(dt);
      if (m_Veil > 0.0f) m_Veil = std::max(m_Veil - dt, 0.0f);
    }
  }
  return true;
}

bool ZAVMinigameRenderHelper::Render(bool force) {
  if (!ui::UIWidget::Render(force)) return false;
  ui::UIWidget* host = GetParent();
  if (m_pMinigame && host) {
    m_pMinigame->Render(host->GetPosition(), host->GetPosition() + host->GetSize());
    // For example, a veil of 0.85 gives 216.75, which truncates to an alpha of 216; a veil of 0
    // gives alpha 0.
    const uint32_t alpha = static_cast<uint32_t>(static_cast<int32_t>(m_Veil * 255.0f));
    // A veil that shows nothing is not drawn.
    if (alpha != 0) {
      // The alpha goes in the top byte and the colour bits stay white, so the sprite's own image
      // is only faded, not recoloured.
      m_VeilSprite.m_Color = (alpha << 24) | 0x00FFFFFFu;
      m_VeilSprite.Render();
    }
  }
  return true;
}

ui::ScreenCover ZAVMinigameRenderHelper::FirstDrawCover() const {
  // The widget's own cover wins; the minigame's CoversScreen is asked only when that cover is
  // Nothing.
  if (!GetIsVisible()) return ui::ScreenCover::Nothing;
  const ui::ScreenCover own = PlainDrawCover();
  if (own != ui::ScreenCover::Nothing) return own;
  if (!m_pMinigame || !GetParent()) return ui::ScreenCover::Nothing;
  return m_pMinigame->CoversScreen() ? ui::ScreenCover::Whole : ui::ScreenCover::Part;
}

ZAVRenderHelper::ZAVRenderHelper(ZAVMinigameBase* minigame)
    : ui::UIWidget(nullptr, "minigame_render_helper"), m_pMinigame(minigame) {
  // Without a minigame or panel there is no snapshot and no child, so Tick and Render have nothing
  // to draw.
  if (m_pMinigame && m_pMinigame->m_pPanel) {
    m_pSnapshot = std::make_unique<ZAVImageCache>(m_pMinigame->m_pPanel);
    AddChild(m_pMinigame->m_pPanel);
  }
}

ZAVRenderHelper::~ZAVRenderHelper() {
  if (m_pMinigame && m_pMinigame->m_pPanel) DeleteChild(m_pMinigame->m_pPanel, false);
  ui::GetUIMan().RemovePanel(this, false);
  m_pSnapshot.reset();
}

bool ZAVRenderHelper::ShowsSnapshot() const {
  // For example, m_Scale 0.5 gives true, and so does scale 1.0 while fading out; scale 1.0 with no
  // fade gives false.
  return m_pMinigame && !(m_pMinigame->m_Scale >= 1.0f && !m_pMinigame->m_bFadingOut);
}

bool ZAVRenderHelper::Tick(float dt) {
  if (!ui::UIWidget::Tick(dt)) return false;
  // The minigame has updated: the snapshot is rendered only for a frame that shows it.
  if (m_pSnapshot && ShowsSnapshot()) m_pSnapshot->Refresh();
  return true;
}

bool ZAVRenderHelper::Render(bool force) {
  if (m_pMinigame && !ShowsSnapshot()) {
    ui::UIWidget::Render(force);
    return true;
  }
  if (m_pSnapshot && m_pMinigame) {
    // The mask keeps one byte, so m_Alpha 1.0 gives 255. The snapshot is drawn centred on the
    // screen at the minigame's scale.
    const uint32_t alpha = static_cast<uint32_t>(static_cast<int32_t>(m_pMinigame->m_Alpha * 255.0f)) & 0xFFu;
    m_pSnapshot->Draw(math::Vec2(0.5f, 0.5f), m_pMinigame->m_Scale, (alpha << 24) | 0x00FFFFFFu);
  }
  return true;
}

ui::ScreenCover ZAVRenderHelper::FirstDrawCover() const {
  if (!m_pMinigame) return ui::ScreenCover::Nothing;
  if (!ShowsSnapshot()) return PlainDrawCover();
  return m_pSnapshot ? ui::ScreenCover::Part : ui::ScreenCover::Nothing;
}

void ZAVRenderHelper::ReplacePanel(ui::UIWidget* oldPanel, ui::UIWidget* newPanel) {
  if (oldPanel) DeleteChild(oldPanel, false);
  // The old snapshot goes first. With a null new panel none is made, and Render then draws
  // nothing.
  m_pSnapshot.reset();
  if (!newPanel) return;
  m_pSnapshot = std::make_unique<ZAVImageCache>(newPanel);
  AddChild(newPanel);
}
