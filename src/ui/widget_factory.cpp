// The widget factory: panel-file type names to widget classes.
#include <string>
#include <utility>
#include <vector>

#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/strman.h"
#include "ui/ui_biped_widget.h"
#include "ui/ui_calendar.h"
#include "ui/ui_checkbox.h"
#include "ui/ui_drag_widget.h"
#include "ui/ui_dropdown.h"
#include "ui/ui_list_widget.h"
#include "ui/ui_flashwidget.h"
#include "ui/ui_graph.h"
#include "ui/ui_manager.h"
#include "ui/ui_moviewidget.h"
#include "ui/ui_multiline.h"
#include "ui/ui_part2dwidget.h"
#include "ui/ui_progress.h"
#include "ui/ui_slider.h"
#include "ui/ui_widget.h"

namespace ui {

namespace {

// The subject used in load error messages: the file name, or "A panel table" when the load has no
// file.
std::string LoadName(const std::string& file) {
  return file.empty() ? std::string("A panel table") : "Panel file " + file;
}

using Maker = UIWidget* (*)(UIWidget* parent);

// Widgets are made with an empty name; Load assigns the real one, or a "Noname_widget" name.
UIWidget* MakePlain(UIWidget* parent) { return new UIWidget(parent, ""); }
template <class T>
UIWidget* Make(UIWidget* parent) {
  return new T(parent, "");
}

// In the order the names are tried. Kinds whose classes are not built yet make plain widgets.
struct Kind {
  const char* type;
  Maker make;
};
// Names are lower case because the lookup lower-cases the type before comparing, and the first
// matching entry wins.
const Kind kKinds[] = {
    {"widget", &MakePlain},   {"slider", &Make<UISlider>}, {"verslider", &Make<UIVerSlider>}, {"progress", &Make<UIProgress>},
    {"dropdown", &Make<UIDropDown>}, {"checkbox", &Make<UICheckBox>}, {"flash", &Make<UIFlashWidget>}, {"part2d", &Make<UIPart2DWidget>},
    {"multiline", &Make<UIMultiLine>}, {"graph", &Make<UIGraph>},   {"polyline", &Make<UIPolyLine>},  {"movie", &Make<UIMovieWidget>},
    {"calendar", &Make<UICalendar>}, {"flexeffect", &Make<UIFlexEffect>}, {"list", &Make<UIListWidget>},    {"biped", &Make<UIBipedWidget>},
    {"drag", &Make<UIDragWidget>},
};

}  // namespace

// Type matching ignores case, so "Slider" finds "slider". Both an unknown type and the default
// "Widget" give a plain widget, so the shown paths never return null.
UIWidget* CreateWidgetOfType(UIWidget* parent, const std::string& type) {
  const std::string t = lang::ToLowerAscii(type);
  for (const Kind& k : kKinds)
    if (t == k.type) return k.make(parent);
  return MakePlain(parent);
}

// Returns the names in table order.
std::vector<std::string> WidgetTypeNames() {
  std::vector<std::string> names;
  for (const Kind& k : kKinds) names.push_back(k.type);
  return names;
}

// Only the depth comes from the outer load, so a panel nested inside another counts toward the
// same depth limit.
PanelLoad::PanelLoad(std::string file, const PanelLoad* outer)
    : m_File(std::move(file)), m_Depth(outer ? outer->m_Depth : 0) {}

UIWidget* CreateWidgetFromTable(const script::LuaObject& table, UIWidget* parent) {
  PanelLoad load("");
  return load.Make(table, parent);
}

// Returns null for a value that is not a table and for every call after the widget limit is
// reached. Too much depth is logged once per load and does not set m_bFull, so shallower siblings
// still load. A widget counts toward the limit even when its Load fails.
UIWidget* PanelLoad::Make(const script::LuaObject& table, UIWidget* parent) {
  if (!table.IsTable() || m_bFull) return nullptr;
  // A cycle or an absurd depth stops here instead of the stack.
  if (m_Depth >= kMaxPanelDepth) {
    if (!m_bTooDeepLogged)
      LOG_ERROR << LoadName(m_File) << " nests widgets more than " << kMaxPanelDepth
                << " deep: the deeper ones are left out";
    m_bTooDeepLogged = true;
    return nullptr;
  }
  if (m_Widgets >= kMaxPanelWidgets) {
    LOG_ERROR << LoadName(m_File) << " holds more than " << kMaxPanelWidgets << " widgets: the rest are left out";
    m_bFull = true;
    return nullptr;
  }
  ++m_Widgets;
  // Raised around Load, so children made by the Load calls nested under this one see one more
  // level, and lowered again on return.
  ++m_Depth;
  UIWidget* w = CreateWidgetOfType(parent, script::GetString(table, "Type", "Widget"));
  if (w && !w->Load(table, *this)) {
    delete w;
    w = nullptr;
  }
  --m_Depth;
  return w;
}

}  // namespace ui
