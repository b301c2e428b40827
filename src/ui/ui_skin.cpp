/*
 * Keeps a global registry of named skins loaded from a Lua file. Each skin holds, for each of
 * three mouse states, either one picture or a nine-slice frame. UISkinElement looks its skin up by
 * name when created and draws it. A single picture is stretched over the rectangle; a frame keeps
 * its corner cells at image size and stretches the edges and centre between them. All slices of a
 * frame are laid out with the top-left slice's cell size, and ApplySizeRule snaps requested sizes
 * to whole cells of that size.
 */
#include "ui/ui_skin.h"

#include <cmath>

#include "foundation/log.h"
#include "foundation/profiler.h"
#include "foundation/scripthelper.h"
#include "graphics/graphics.h"

namespace ui {

namespace {

// The keys are row-major, so slice index j*3+i is row j, column i, as Render reads it.
const char* const kSliceKeys[UISkinData::kSlices] = {"TL", "TC", "TR", "CL", "CC", "CR", "BL", "BC", "BR"};

UISprite& FirstPicture(UISkinData::State& s) { return s.single ? s.sprites[UISkinData::kSingle] : s.sprites[0]; }

void DrawSprite(UISprite& sprite, const math::Vec2& pos, const math::Vec2& size, uint32_t colour) {
  // Unloaded slices are skipped, so a frame may leave any slice out.
  if (!sprite.IsLoaded()) return;
  sprite.SetPlacement(pos, size, 0.0f, colour);
  sprite.Render();
}

}  // namespace

math::Vec2 UISkinData::GetCellSize(int state) const {
  // An out-of-range state, or a frame without a top-left slice, has a zero cell size.
  if (state < 0 || state >= kStates) return math::Vec2();
  const State& s = m_States[state];
  if (s.single) return s.sprites[kSingle].m_Size;
  if (s.sprites[0].IsLoaded()) return s.sprites[0].m_Size;
  return math::Vec2();
}

UISkinRegistry& GetUISkins() {
  // Built on first use.
  static UISkinRegistry s_skins;
  return s_skins;
}

void LoadSkinSlice(const std::string& name, UISprite& sprite) {
  if (name.empty()) {
    sprite.Release();
    return;
  }
  // The whole image, at its own size (scale 1), becomes the slice.
  sprite.Create(name, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  sprite.m_Size = sprite.GetImageSize(1.0f);
}

void LoadSkinState(const script::LuaObject& value, UISkinData::State& state) {
  // A string gives the single picture and a table gives the nine slices keyed TL..BR; any other
  // value leaves the state as it was.
  if (value.IsString()) {
    LoadSkinSlice(value.GetString(), state.sprites[UISkinData::kSingle]);
    state.single = true;
  } else if (value.IsTable()) {
    state.single = false;
    for (int i = 0; i < UISkinData::kSlices; ++i)
      LoadSkinSlice(script::GetString(value, kSliceKeys[i], ""), state.sprites[i]);
  }
}

void LoadUISkins(const std::string& file) {
  UISkinRegistry& skins = GetUISkins();
  // The registry is emptied first, so a failed load leaves no skins.
  skins.Clear();
  lua_State* L = script::RunDataFile(file);
  if (!L) {
    LOG_ERROR << "Unable to load UI theme " << file << "!";
    return;
  }
  {
    script::LuaObject list = script::GetGlobal(L, "Skin");
    if (list.IsTable()) {
      int n = list.GetLength();
      for (int i = 1; i <= n; ++i) {
        script::LuaObject t = list.GetByIndex(i);
        auto* skin = new UISkinData;
        skin->m_Name = script::GetString(t, "Name", "");
        skin->m_bClampSize = script::GetBool(t, "ClampSize", true);
        // States 0, 1 and 2 are off, over and click; Render falls back to state 0, and
        // ApplySizeRule reads only state 0.
        LoadSkinState(script::GetField(t, "MouseOff"), skin->m_States[0]);
        LoadSkinState(script::GetField(t, "MouseOver"), skin->m_States[1]);
        LoadSkinState(script::GetField(t, "MouseClick"), skin->m_States[2]);
        // The first skin with a given name wins; a later duplicate, or one that Add refuses, is
        // freed.
        if (skins.Find(skin->m_Name) || !skins.Add(skin->m_Name, skin)) delete skin;
      }
    }
  }
  script::CloseLuaState(L);
}

UISkinElement* UISkinElement::Create(const std::string& name) {
  auto* e = new UISkinElement;
  e->m_Name = name;
  // The lookup happens once: an unknown name leaves m_pData null and Render draws nothing, even if
  // the skin is loaded later.
  e->m_pData = GetUISkins().Find(name);
  return e;
}

void UISkinElement::Render(int state, const math::Vec2& p, const math::Vec2& s, uint32_t colour) {
  util::ProfileScope scope("UISkinElement");
  if (!m_pData) return;
  // A state missing its first picture is drawn as state 0, and the recursion stops there because
  // state 0 returns.
  if (state < 0 || state >= UISkinData::kStates) state = 0;
  UISkinData::State& st = m_pData->m_States[state];
  if (!FirstPicture(st).IsLoaded()) {
    if (state != 0) Render(0, p, s, colour);
    return;
  }
  const math::Vec2 c = m_pData->GetCellSize(state);
  if (st.single) {
    DrawSprite(st.sprites[UISkinData::kSingle], p, s, colour);
    return;
  }
  // With size 100 and cells 16, columns start at 0, 16 and 84 with widths 16, 68 and 16. At size
  // 20 the middle column (width -12) is skipped and the right column starts at 4, overlapping the
  // left. At 16 or less only the left column is drawn.
  const float mw = s.x - 2.0f * c.x, mh = s.y - 2.0f * c.y;
  for (int i = 0; i < 3; ++i) {
    if (i == 1 && mw < 0.0f) continue;
    if (i == 2 && s.x <= c.x) continue;
    for (int j = 0; j < 3; ++j) {
      if (j == 1 && mh < 0.0f) continue;
      if (j == 2 && s.y <= c.y) continue;
      math::Vec2 pos(p.x + float(i) * c.x, p.y + float(j) * c.y);
      if (i == 2) pos.x = p.x + mw + c.x;
      if (j == 2) pos.y = p.y + mh + c.y;
      math::Vec2 size(i == 1 ? mw : c.x, j == 1 ? mh : c.y);
      DrawSprite(st.sprites[j * 3 + i], pos, size, colour);
    }
  }
}

math::Vec2 UISkinElement::ApplySizeRule(const math::Vec2& v) const {
  if (!m_pData || !m_pData->m_bClampSize) return v;
  const UISkinData::State& s0 = m_pData->m_States[0];
  const math::Vec2 c = m_pData->GetCellSize(0);
  // A near-zero size asks for the default: the single picture's own size, or a frame of three by
  // three cells.
  if (std::sqrt(v.x * v.x + v.y * v.y) < 0.001f) {
    if (s0.single) return s0.sprites[UISkinData::kSingle].m_Size;
    return c * 3.0f;
  }
  if (s0.single) return v;
  // A skin without a loaded cell leaves that direction alone (no division by zero).
  math::Vec2 r = v;
  float sw = float(ScreenMetrics.Width > 0 ? ScreenMetrics.Width : 1);
  float sh = float(ScreenMetrics.Height > 0 ? ScreenMetrics.Height : 1);
  // Rounds up to whole cells after subtracting 0.5/sw from the cell count. With cell 0.05 on a
  // 1000-wide screen, 0.10002 gives 2.0004 - 0.0005, which stays at two cells (0.1); 0.12 gives
  // 2.4, which becomes three cells (0.15).
  if (c.x > 0.0f) r.x = std::ceil(v.x / c.x - 0.5f / sw) * c.x;
  if (c.y > 0.0f) r.y = std::ceil(v.y / c.y - 0.5f / sh) * c.y;
  return r;
}

}  // namespace ui
