// The panel-file side of a widget: Load, PostLoad and Save.
#include <charconv>
#include <cmath>
#include <string>
#include <cstdio>

#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "ui/ui_manager.h"
#include "ui/ui_skin.h"
#include "ui/ui_widget.h"
#include "ui/ui_widget_kinds.h"

namespace ui {

namespace {

// Numbers the names given to widgets loaded without "Name": it starts at 1 and is never reset, so
// the first such widget is "Noname_widget1" and names stay distinct for the whole process.
int32_t g_unnamedCounter = 1;

// One byte of an alpha-high packed colour as 0..1; shift 16 of 0xFF804020 gives 0x80, that is 128
// / 255, about 0.502.
float Channel(uint32_t colour, int shift) { return float((colour >> shift) & 0xFFu) / 255.0f; }

}  // namespace

// Each channel in its shortest exact form: six decimals would read back one step darker, and
// every save would dim the panel again.
void WriteColour(WriteLua& w, const char* key, uint32_t c) {
  // The order is red, green, blue, then alpha from the top byte, which is the order Load passes
  // the four numbers to SetColor and SetTextColor.
  const float v[4] = {Channel(c, 16), Channel(c, 8), Channel(c, 0), Channel(c, 24)};
  std::string text[4];
  for (int i = 0; i < 4; ++i) {
    char buf[32];
    // to_chars with no format writes the shortest text that reads back to the same float, so
    // 255/255 gives "1" and 0 gives "0".
    auto r = std::to_chars(buf, buf + sizeof(buf), v[i]);
    text[i].assign(buf, r.ptr);
  }
  w.PrintIndented("%s = { %s, %s, %s, %s },", key, text[0].c_str(), text[1].c_str(), text[2].c_str(),
                  text[3].c_str());
}

// Runs with an empty file name, so log messages say "A panel table" and the depth and widget
// limits start from zero.
bool UIWidget::Load(const script::LuaObject& table) {
  PanelLoad load("");
  return Load(table, load);
}

// The order matters: the UVs and UseMask come before the images that use them, the skin before the
// size rule, the font before the text, the text colour before SetText, and the children before
// OnLoad. m_pUIManager must already be set, because the default font is read through it.
bool UIWidget::Load(const script::LuaObject& t, PanelLoad& load) {
  using namespace script;
  SetPosition(GetVec2(t, "Pos", math::Vec2(0.0f, 0.0f)));
  m_UV1 = GetVec2(t, "UV1", math::Vec2(0.0f, 0.0f));
  m_UV2 = GetVec2(t, "UV2", math::Vec2(1.0f, 1.0f));
  m_bPlaySoundEvent = GetBool(t, "PlaySoundEvent", true);
  m_bDisableOverSound = GetBool(t, "DisableOverSound", false);
  m_bDisableClickSound = GetBool(t, "DisableClickSound", false);
  m_Next = GetString(t, "Next", "");
  m_bIsPassword = GetBool(t, "IsPassword", false);
  m_TextBox.m_bPassword = m_bIsPassword;
  m_bBlockAll = GetBool(t, "BlockAll", false);
  const math::Vec4 colour = GetVec4(t, "Color", math::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
  SetColor(colour.x, colour.y, colour.z, colour.w);
  const math::Vec4 textColour = GetVec4(t, "TextColor", math::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
  m_Rotation = GetFloat(t, "Rotation", 0.0f);
  const std::string skin = GetString(t, "SkinElement", "");
  if (!skin.empty()) SetSkin(skin);
  m_bUseMask = GetBool(t, "UseMask", false);
  const std::string over = GetString(t, "MouseOver", "");
  const std::string off = GetString(t, "MouseOff", "");
  const std::string click = GetString(t, "MouseClick", "");
  // The order off, over, click matches state images 0, 1 and 2, the same indices SetOffImage,
  // SetOverImage and SetClickImage use.
  const std::string* names[3] = {&off, &over, &click};
  for (int i = 0; i < 3; ++i) {
    if (names[i]->empty()) continue;
    UISprite& s = m_StateImages[i];
    s.Create(*names[i], m_UV1, m_UV2, false);
    if (m_bUseMask) s.CreateMask();
    s.m_Size = s.GetImageSize(1.0f);
  }

  math::Vec2 size = GetVec2(t, "Size", math::Vec2(0.0f, 0.0f));
  // The skin's rule runs before the zero test, so a rule that returns a zero size still gets the
  // fallback below.
  if (m_pSkin) size = m_pSkin->ApplySizeRule(size);
  // A size shorter than 0.0001 counts as missing: {0,0} with a loaded MouseOff image takes that
  // image's size at scale 1, and without one it becomes 0.3 by 0.3.
  if (std::sqrt(size.x * size.x + size.y * size.y) < 0.0001f)
    size = m_StateImages[0].IsLoaded() ? m_StateImages[0].m_Size : math::Vec2(0.3f, 0.3f);
  SetSize(size);

  m_Name = GetString(t, "Name", "");
  if (m_Name.empty()) {
    char buf[40];
    std::snprintf(buf, sizeof(buf), "Noname_widget%i", g_unnamedCounter++);
    m_Name = buf;
  }
  m_TextBox.SetFont(GetString(t, "Font", m_pUIManager->GetDefaultFont()));
  m_TextBox.m_Border = GetVec2(t, "BorderSize", math::Vec2(0.005f, 0.005f));
  const std::string hjust = GetString(t, "HJust", "");
  if (!hjust.empty()) {
    m_TextBox.m_HJust = ParseHJust(hjust);
    // ApplyText lays the current text out again under the new justification.
    m_TextBox.ApplyText();
  }
  const std::string vjust = GetString(t, "VJust", "");
  if (!vjust.empty()) {
    m_TextBox.m_VJust = ParseVJust(vjust);
    m_TextBox.ApplyText();
  }
  const int32_t maxInput = GetInt(t, "MaxInput", 0);
  // Zero or a negative value keeps the text box's own limit; Save writes the key only when the
  // limit differs from 256.
  if (maxInput > 0) m_TextBox.m_MaxInput = maxInput;
  m_TextBox.SetCanEdit(GetBool(t, "CanEdit", false));
  const bool multi = GetBool(t, "CanEditMultiline", false);
  m_TextBox.m_bMultiLine = multi;
  // A multiline box is always editable, even when CanEdit is false.
  if (multi) m_TextBox.SetCanEdit(true);
  SetTextColor(textColour.x, textColour.y, textColour.z, textColour.w);
  SetText(GetString(t, "Text", ""));
  m_TextBox.m_bUnderline = GetBool(t, "Underline", false);
  SetAdditive(GetBool(t, "Additive", false));

  // The keys are the event names. A value that is not a string is skipped, so that event keeps
  // whatever script it already had.
  for (int32_t n = 0; n < EVENT_COUNT; ++n) {
    LuaObject v = GetField(t, GetEventName(n));
    if (v.IsString()) m_Scripts[n] = v.GetString();
  }

  LuaObject children = GetField(t, "Children");
  if (children.IsTable()) {
    // Entries are read by index from 1 to the table length. A null child ends the loop when the
    // load takes no more children; otherwise the loop logs a warning and moves on to the next
    // entry.
    for (int i = 1; i <= children.GetLength(); ++i) {
      const LuaObject table = children.GetByIndex(i);
      UIWidget* child = load.Make(table, this);
      if (child) AdoptLoadedChild(child);
      else if (!load.TakesChildren()) break;
      else LOG_WARNING << "Unable to create child!";
    }
  }

  // Any nonzero CanDrag turns dragging on. Only an Active of exactly 1 keeps the widget active (2
  // turns it off), and nothing here turns an inactive widget back on.
  m_bCanDrag = GetInt(t, "CanDrag", 0) != 0;
  if (GetInt(t, "Active", 1) != 1) m_bActive = false;
  m_Tip = GetString(t, "Tip", "");
  // Fires last, so the OnLoad script sees every field and the whole subtree already loaded.
  FireEvent(EVENT_ON_LOAD);
  return true;
}

// Children come first, depth-first, over a copy of the list. The Next link is looked up from the
// root, so this must run after the whole tree exists.
void UIWidget::PostLoad() {
  for (UIWidget* c : Snapshot()) c->PostLoad();
  if (m_Next.empty()) return;
  if (UIWidget* next = GetRoot()->GetWidgetByName(m_Next)) next->m_Previous = m_Name;
}

// Optional keys are written only when they differ from the value Load falls back to, so a saved
// and reloaded widget gets the same state back.
bool UIWidget::Save(WriteLua& w) {
  w.WriteString("Name", m_Name);
  w.WriteString("Font", m_TextBox.m_FontName);
  w.WriteWString("Text", m_TextBox.m_Source);
  w.WriteInt("Underline", m_TextBox.m_bUnderline ? 1 : 0);
  w.WriteInt("BlockAll", m_bBlockAll ? 1 : 0);
  if (m_pSkin) w.WriteString("SkinElement", m_pSkin->GetName());
  if (m_bUseMask) w.WriteInt("UseMask", 1);
  w.WriteVec2("BorderSize", m_TextBox.m_Border);
  w.WriteVec2("Pos", GetRelativePosition());
  w.WriteVec2("Size", m_Size);
  w.WriteVec2("UV1", m_UV1);
  w.WriteVec2("UV2", m_UV2);
  WriteColour(w, "Color", m_Color);
  w.WriteInt("Additive", GetAdditive() ? 1 : 0);
  w.WriteFloat("Rotation", m_Rotation);
  if (!m_Next.empty()) w.WriteString("Next", m_Next);
  if (m_TextBox.m_HJust >= 0 && m_TextBox.m_HJust <= 2) w.WriteString("HJust", GetHJustName(m_TextBox.m_HJust));
  if (m_TextBox.m_VJust >= 0 && m_TextBox.m_VJust <= 2) w.WriteString("VJust", GetVJustName(m_TextBox.m_VJust));
  if (m_TextBox.m_MaxInput != 256) w.WriteInt("MaxInput", m_TextBox.m_MaxInput);
  if (m_TextBox.m_bEditable) w.WriteInt("CanEdit", 1);
  if (m_TextBox.m_bMultiLine) w.WriteInt("CanEditMultiline", 1);
  if (m_bCanDrag) w.WriteInt("CanDrag", 1);
  if (!m_bActive) w.WriteInt("Active", 0);
  if (m_bIsPassword) w.WriteInt("IsPassword", 1);
  if (!m_bPlaySoundEvent) w.WriteInt("PlaySoundEvent", 0);
  if (m_bDisableOverSound) w.WriteInt("DisableOverSound", 1);
  if (m_bDisableClickSound) w.WriteInt("DisableClickSound", 1);
  WriteColour(w, "TextColor", m_TextBox.m_Color);
  // The kind name goes into "Type", which the factory matches against its table to make the same
  // class again.
  w.WriteString("Type", GetType());
  if (m_StateImages[0].IsLoaded()) w.WriteString("MouseOff", m_StateImages[0].GetImageName());
  if (m_StateImages[1].IsLoaded()) w.WriteString("MouseOver", m_StateImages[1].GetImageName());
  if (m_StateImages[2].IsLoaded()) w.WriteString("MouseClick", m_StateImages[2].GetImageName());
  // Each kind's own keys go after the base keys and before the event scripts and children.
  SaveExtra(w);
  for (int32_t n = 0; n < EVENT_COUNT; ++n)
    if (!m_Scripts[n].empty()) w.WriteString(GetEventName(n), m_Scripts[n]);
  // Each child is written as its own nested table under "Children", in list order, which is the
  // order Load reads them back by index.
  if (!Empty()) {
    w.BeginTable("Children");
    for (UIWidget* c : Snapshot()) {
      w.BeginTable("-- Child entry");
      c->Save(w);
      w.EndTable(true);
    }
    w.EndTable(true);
  }
  return true;
}

}  // namespace ui
