#pragma once
// Widget skins: per state (off, over, click) one stretched picture or a nine-slice frame.
// Filled from "ui/test.skin" (table "Skin").
#include <memory>
#include <string>

#include "foundation/math.h"
#include "foundation/named_set.h"
#include "ui/ui_sprite.h"

namespace script {
class LuaObject;
}

namespace ui {

class UISkinData {
 public:
  static constexpr int kStates = 3;
  static constexpr int kSlices = 9;  // TL, TC, TR, CL, CC, CR, BL, BC, BR
  static constexpr int kSingle = 9;  // the single picture after the slices

  struct State {
    UISprite sprites[10];
    bool single = false;
  };

  math::Vec2 GetCellSize(int state) const;

  std::string m_Name;
  State m_States[kStates];
  bool m_bClampSize = true;
};

class UISkinRegistry : public num::NamedSet<UISkinData*> {};

UISkinRegistry& GetUISkins();
// Replaces the registry's skins by those of the file.
void LoadUISkins(const std::string& file);
void LoadSkinState(const script::LuaObject& value, UISkinData::State& state);
void LoadSkinSlice(const std::string& name, UISprite& sprite);

class UISkinElement {
 public:
  static UISkinElement* Create(const std::string& name);

  void Render(int state, const math::Vec2& position, const math::Vec2& size, uint32_t colour);
  math::Vec2 ApplySizeRule(const math::Vec2& size) const;

  const std::string& GetName() const { return m_Name; }
  UISkinData* GetData() const { return m_pData; }

  std::string m_Name;
  UISkinData* m_pData = nullptr;
};

}  // namespace ui
