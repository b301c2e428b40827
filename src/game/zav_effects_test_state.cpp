/*
 * A test screen for room effects: a backdrop, two tiles that shatter, a light that follows the
 * pointer over a dark ambient level, and lightning bolts on click. Update advances the bolt and
 * both shatters, restores the tiles once both have exploded and emptied, moves the light to the
 * mouse and renders the lights into their target. PreUIRender then draws the backdrop and tiles,
 * composites the light and draws the bolt last. Space explodes the tiles or resets them, and
 * Escape returns to "menu".
 */
#include "game/zav_effects_test_state.h"

#include "foundation/mouse_manager.h"
#include "gameflow/game_flow_manager.h"
#include "platform/window/virtual_keys.h"
#include "ui/ui_manager.h"

namespace {

// Where ResetTiles places each tile.
const math::Vec2 kRectTilePos(0.60f, 0.26f);
const math::Vec2 kTriTilePos(0.76f, 0.26f);
// Seconds a shattered pair waits before the tiles come back.
constexpr float kRestoreDelay = 1.0f;

}  // namespace

ZAVEffectsTestState::ZAVEffectsTestState(camera::AbstractCamera* camera)
    : UIState(camera, "ui/effects_test.ui", "", "") {
  m_Backdrop.Create("effects/test_backdrop.png", math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 0.75f), false);
  m_Backdrop.SetPlacement(math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), 0.0f, 0xFFFFFFFFu);
  m_Light.m_AmbientColor = 0xFF202030u;
  // The light's pointer is kept so that Update can move it to the mouse every frame.
  m_pPointerLight = m_Light.AddLight("effects/light.png", math::Vec2(0.5f, 0.5f), 0xFFFFF0D0u, true);
  m_pPointerLight->m_Scale = 1.5f;
  m_pPointerLight->m_bWobble = true;
  m_pPointerLight->m_WobbleSpeed = 3.0f;
  m_pPointerLight->m_WobbleAmount = 0.03f;
  // The rooms' bolt tuning: wide, jagged, few branches.
  m_Lightning.m_InitialOffset = 0.3f;
  m_Lightning.m_OffsetDecay = 0.9f;
  m_Lightning.m_BranchChance = 15;
  m_Lightning.m_BranchSpread = 0.2f;
  m_Lightning.m_BranchBrightness = 0.3f;
  m_Lightning.m_BranchLength = 0.15f;
  m_Lightning.m_Thickness = 5.5f;
  m_RectShatter.SetFadeStart(0.5f);
  m_TriShatter.SetFadeStart(0.5f);
  // The tiles are set up here and again on every entry.
  ResetTiles();
}

ZAVEffectsTestState::~ZAVEffectsTestState() = default;

bool ZAVEffectsTestState::OnEnter() {
  // The target needs the device, which exists once a state is entered.
  if (!m_Light.GetTarget()) m_Light.Create(1024, 1024, 32);
  // Re-entering always shows whole tiles.
  ResetTiles();
  return true;
}

void ZAVEffectsTestState::ResetTiles() {
  m_RectShatter.SetImage("effects/rune_tile.png", 3, 4);
  m_RectShatter.m_Position = kRectTilePos;
  m_TriShatter.SetImage("effects/rune_tile.png", 4, 4);
  m_TriShatter.m_Position = kTriTilePos;
  // Zeroing this timer restarts the restore delay for the next explosion.
  m_RestoreTimer = 0.0f;
}

void ZAVEffectsTestState::ExplodeTiles() {
  const math::Vec2 noOffset(0.0f, 0.0f);
  m_RectShatter.Explode(math::Vec2(0.1f, 0.15f), math::Vec2(0.33f, 0.75f), math::Vec2(0.3f, 270.0f), noOffset);
  m_TriShatter.Explode(math::Vec2(0.25f, 0.33f), math::Vec2(0.33f, 1.0f), math::Vec2(45.0f, 270.0f), noOffset);
}

bool ZAVEffectsTestState::Update(float dt) {
  UIState::Update(dt);
  m_Lightning.Update(dt);
  m_RectShatter.Update(dt);
  m_TriShatter.Update(dt);
  // Restores only when both tiles have exploded and no pieces are left alive; with 0.25 s frames
  // the reset comes on the fourth such frame.
  if (m_RectShatter.IsExploded() && m_TriShatter.IsExploded() && m_RectShatter.GetLiveCount() == 0 &&
      m_TriShatter.GetLiveCount() == 0) {
    m_RestoreTimer += dt;
    if (m_RestoreTimer >= kRestoreDelay) ResetTiles();
  }
  const math::Vec2 pointer = input::MouseManager::GetInstance().GetPosition();
  // The light follows the mouse position that MouseManager reports.
  m_pPointerLight->m_X = pointer.x;
  m_pPointerLight->m_Y = pointer.y;
  // Lights go into their target before the frame begins.
  m_Light.RenderLights(math::Vec2(0.0f, 0.0f), 1.0f);
  return true;
}

bool ZAVEffectsTestState::PreUIRender() {
  const math::Vec2 noScroll(0.0f, 0.0f);
  m_Backdrop.Render();
  // No scroll and a scale of 1: the effects are drawn in plain screen space.
  m_RectShatter.Render(noScroll, 1.0f);
  m_TriShatter.Render(noScroll, 1.0f);
  m_Light.Composite();
  // The bolt is a light of its own: drawn over the darkness.
  m_Lightning.Render(noScroll, 1.0f);
  return true;
}

void ZAVEffectsTestState::ButtonUp(const input::MouseButtonState& button, const math::Vec2& pos) {
  UIState::ButtonUp(button, pos);
  // Releases over interactive UI go to the UI only.
  if (ui::GetUIMan().IsPointOverInteractive(pos)) return;
  // A bolt from one screen height above strikes the point once, fading over a second.
  m_Lightning.m_StrikeCount = 1;
  m_Lightning.m_StrikeDuration = 1.0f;
  // The bolt starts straight above the point, at the same x.
  m_Lightning.AddBolt(math::Vec2(pos.x, pos.y - 1.0f), pos, nullptr, 0);
}

void ZAVEffectsTestState::KeyDown(const input::KeyState& key) {
  UIState::KeyDown(key);
  if (key.key == VK_SPACE) {
    // Space resets if either tile has exploded; otherwise it explodes both.
    if (m_RectShatter.IsExploded() || m_TriShatter.IsExploded()) ResetTiles();
    else ExplodeTiles();
  } else if (key.key == VK_ESCAPE) {
    // Leaves for "menu" with no delay.
    gameflow::GameFlowManager::GetInstance().GoState("menu", 0.0f);
  }
}
