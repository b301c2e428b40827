#pragma once
// A widget of the game's own screens that shows a counter with number sprites: the value comes
// from a source function every frame and is drawn from the widget's top-left corner, digits as
// tall as the widget.
#include <cstdint>
#include <string>

#include "ui/ui_number.h"
#include "ui/ui_widget.h"

class ZAVNumberWidget : public ui::UIWidget {
 public:
  using ValueSource = int32_t (*)(void* receiver);

  ZAVNumberWidget(ui::UIWidget* parent, const std::string& name, const std::string& numberFile, ValueSource source,
                  void* receiver);

  bool Tick(float dt) override;
  bool Render(bool force) override;

  int32_t GetValue() const { return m_Value; }

 private:
  ui::UINumber m_Number;
  ValueSource m_pSource;
  void* m_pReceiver;
  int32_t m_Value = 0;
};
