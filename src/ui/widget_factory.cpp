// The widget factory: panel-file type names to widget classes.
#include <string>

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

// Panel files nest their widgets; a cycle or an absurd depth stops here instead of the stack.
constexpr int kMaxPanelDepth = 200;
int g_loadDepth = 0;

using Maker = UIWidget* (*)(UIWidget* parent);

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
const Kind kKinds[] = {
    {"widget", &MakePlain},   {"slider", &Make<UISlider>}, {"verslider", &Make<UIVerSlider>}, {"progress", &Make<UIProgress>},
    {"dropdown", &Make<UIDropDown>}, {"checkbox", &Make<UICheckBox>}, {"flash", &Make<UIFlashWidget>}, {"part2d", &Make<UIPart2DWidget>},
    {"multiline", &Make<UIMultiLine>}, {"graph", &Make<UIGraph>},   {"polyline", &Make<UIPolyLine>},  {"movie", &Make<UIMovieWidget>},
    {"calendar", &Make<UICalendar>}, {"flexeffect", &Make<UIFlexEffect>}, {"list", &Make<UIListWidget>},    {"biped", &Make<UIBipedWidget>},
    {"drag", &Make<UIDragWidget>},
};

}  // namespace

UIWidget* CreateWidgetOfType(UIWidget* parent, const std::string& type) {
  const std::string t = lang::ToLowerAscii(type);
  for (const Kind& k : kKinds)
    if (t == k.type) return k.make(parent);
  return MakePlain(parent);
}

UIWidget* CreateWidgetFromTable(const script::LuaObject& table, UIWidget* parent) {
  if (!table.IsTable()) return nullptr;
  if (g_loadDepth >= kMaxPanelDepth) {
    LOG_ERROR << "Panel widgets nested too deeply";
    return nullptr;
  }
  ++g_loadDepth;
  UIWidget* w = CreateWidgetOfType(parent, script::GetString(table, "Type", "Widget"));
  if (w && !w->Load(table)) {
    delete w;
    w = nullptr;
  }
  --g_loadDepth;
  return w;
}

}  // namespace ui
