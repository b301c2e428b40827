/*
 * Draws a progress bar as an "empty" sprite with a "full" sprite on top. Depending on the fade
 * type, the full sprite is clipped to a share of the rectangle, faded by alpha, or both. Load
 * reads the images, value, fade type and flip flags from a widget table, and SaveExtra writes the
 * same keys back. Render derives the clip rectangle and the faded colour from m_Progress each
 * frame, so SetProgress alone animates the bar. The fade-type names map by index onto the FadeType
 * values.
 */
#include "ui/ui_progress.h"

#include <strings.h>

#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "platform/lua/bind.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget_kinds.h"

namespace ui {

namespace {

// The order matches the FadeType values 0..4, which GetFadeTypeName and ParseFadeType index by.
const char* const kFadeNames[5] = {"horz", "vert", "fade", "fade_horz", "fade_vert"};

}  // namespace

// 1.5 gives 1 and -0.2 gives 0.
float Clamp01(float v) {
  if (!(v > 0.0f)) return 0.0f;  // NaN too
  return v > 1.0f ? 1.0f : v;
}

const char* UIProgress::GetFadeTypeName(int32_t type) {
  return type >= 0 && type < 5 ? kFadeNames[type] : kFadeNames[0];
}

int32_t UIProgress::ParseFadeType(const std::string& name) {
  for (int32_t i = 0; i < 5; ++i)
    if (strcasecmp(name.c_str(), kFadeNames[i]) == 0) return i;
  return 0;
}

UIProgress::UIProgress(UIWidget* parent, const std::string& name) : UIWidget(parent, name) {
  m_Kind = KIND_PROGRESS;
}

UIProgress::~UIProgress() = default;

bool UIProgress::Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) {
  UIWidget::Create(name, position, size);
  return true;
}

void UIProgress::SetProgress(float progress) { m_Progress = Clamp01(progress); }

bool UIProgress::Load(const script::LuaObject& table, PanelLoad& load) {
  UIWidget::Load(table, load);
  const std::string full = script::GetString(table, "ProgressFull", "");
  const std::string empty = script::GetString(table, "ProgressEmpty", "");
  // Both colours start as the colour the base Load set.
  m_FullColor = m_EmptyColor = m_Color;
  SetProgress(script::GetFloat(table, "Progress", 0.0f));
  if (!full.empty()) {
    // Each image takes the widget's UV range, and Update(0) prepares its first frame before any
    // tick.
    m_StateImages[kFullImage].Create(full, m_UV1, m_UV2, false);
    m_StateImages[kFullImage].Update(0.0f);
  }
  if (!empty.empty()) {
    m_StateImages[kEmptyImage].Create(empty, m_UV1, m_UV2, false);
    m_StateImages[kEmptyImage].Update(0.0f);
  }
  const std::string type = script::GetString(table, "ProgressType", "");
  // A named type wins and an unknown name gives "horz"; without a name the HorizProgress flag
  // picks horizontal or vertical.
  if (!type.empty())
    m_FadeType = ParseFadeType(type);
  else
    m_FadeType = script::GetBool(table, "HorizProgress", false) ? FADE_HORZ : FADE_VERT;
  m_bFlipped = script::GetBool(table, "Flipped", false);
  // FlipFade defaults to Flipped, so a flipped bar fades the same way it clips.
  m_bFlipFade = script::GetBool(table, "FlipFade", m_bFlipped);
  return true;
}

bool UIProgress::Tick(float dt) {
  m_StateImages[kFullImage].Update(dt);
  m_StateImages[kEmptyImage].Update(dt);
  UIWidget::Tick(dt);
  return true;
}

bool UIProgress::Render(bool force) {
  // force draws the bar even when hidden or while it is the drag target.
  if (!force && (!m_bVisible || GetUIMan().GetDragTarget() == this)) return false;
  // Horizontal example: x 0.1, width 0.4 and progress 0.25 keep x 0.1..0.2. Vertical example: y
  // 0.1, height 0.4 and progress 0.25 keep y 0.2..0.5, the part below the top quarter.
  const float d = m_bFlipped ? 1.0f - m_Progress : m_Progress;
  const float x = m_Position.x, y = m_Position.y, w = m_Size.x, h = m_Size.y;
  math::Vec2 clipMin(x, y), clipMax(x + w, y + h);
  switch (m_FadeType) {
    case FADE_HORZ:
    case FADE_HORZ_FADE:
      clipMax.x = x + d * w;
      break;
    case FADE_VERT:
    case FADE_VERT_FADE:
      clipMin.y = y + d * h;
      break;
    default:
      break;
  }
  uint32_t fullColor = m_FullColor;
  // Types from FADE up scale the full colour's alpha by progress: alpha 255 at 0.5 becomes 127
  // after truncation, and the other channels stay unchanged.
  if (m_FadeType >= FADE) {
    const float f = m_bFlipFade ? 1.0f - m_Progress : m_Progress;
    const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(fullColor >> 24) * f);
    fullColor = (fullColor & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24);
  }

  UISprite& empty = m_StateImages[kEmptyImage];
  // The empty image is drawn first so the full one lies over it.
  empty.SetPlacement(m_Position, m_Size, m_Rotation, m_EmptyColor);
  empty.Render();

  UISprite& full = m_StateImages[kFullImage];
  full.SetPlacement(m_Position, m_Size, m_Rotation, fullColor);
  // Pure FADE draws the whole image. The clip types draw nothing when the rectangle is empty, for
  // example at progress 0 horizontally or progress 1 vertically.
  if (m_FadeType == FADE)
    full.Render();
  else if (clipMin.x < clipMax.x && clipMin.y < clipMax.y)
    full.RenderClipped(clipMin, clipMax);

  m_TextBox.Render();
  for (UIWidget* child : Snapshot()) child->Render(false);
  GetUIMan().CountDrawn();
  return true;
}

void UIProgress::SetColor(float red, float green, float blue, float alpha) {
  UIWidget::SetColor(red, green, blue, alpha);
  // Separate full and empty colours are both replaced by the one colour.
  m_FullColor = m_EmptyColor = m_Color;
}

UIWidget* UIProgress::Clone() {
  auto* clone = new UIProgress(m_pParent, NextCloneName());
  CopyInto(clone);
  // The progress fields are copied here; the base widget state is left to CopyInto.
  clone->m_FadeType = m_FadeType;
  clone->m_Progress = m_Progress;
  clone->m_FullColor = m_FullColor;
  clone->m_EmptyColor = m_EmptyColor;
  clone->m_bFlipped = m_bFlipped;
  clone->m_bFlipFade = m_bFlipFade;
  return clone;
}

bool UIProgress::SaveExtra(WriteLua& writer) {
  if (m_StateImages[kEmptyImage].IsLoaded())
    writer.WriteString("ProgressEmpty", m_StateImages[kEmptyImage].GetImageName());
  if (m_StateImages[kFullImage].IsLoaded())
    writer.WriteString("ProgressFull", m_StateImages[kFullImage].GetImageName());
  writer.WriteFloat("Progress", m_Progress);
  // HorizProgress is written alongside ProgressType, but Load reads it only when ProgressType is
  // absent.
  writer.WriteInt("HorizProgress", m_FadeType == FADE_HORZ ? 1 : 0);
  writer.WriteString("ProgressType", GetFadeTypeName(m_FadeType));
  writer.WriteInt("Flipped", m_bFlipped ? 1 : 0);
  // FlipFade is written only for fade types; for the others a reload falls back to Flipped.
  if (m_FadeType >= FADE) writer.WriteInt("FlipFade", m_bFlipFade ? 1 : 0);
  return true;
}

void UIProgress::RegisterLua(lua_State* L) {
  lua::Class<UIProgress>(L, "ProgressWidget")
      .Base<UIWidget>()
      .Method("SetProgress", &UIProgress::SetProgress)
      .Method("GetProgress", &UIProgress::GetProgress)
      .Method("SetEmptyImage", &UIProgress::SetEmptyImage)
      .Method("SetFullImage", &UIProgress::SetFullImage);
}

}  // namespace ui
