#include "game/zav_tutorial.h"

#include <cmath>

#include "foundation/console.h"
#include "foundation/strman.h"
#include "game/game_inventory.h"
#include "game/item_database.h"
#include "game/zav_ui_helpers.h"
#include "game/zav_vars.h"
#include "scene/light_layer.h"
#include "scene/part2d.h"
#include "ui/ui_manager.h"
#include "ui/ui_sprite.h"
#include "ui/ui_widget.h"

namespace {

struct Spot {
  int32_t step;
  float x, y;
  float radius;
};

constexpr Spot kSpots[] = {
    {2, 0.49f, 0.53f, 0.08f},  {4, 0.63f, 0.69f, 0.06f},  {7, 0.762f, 0.575f, 0.03f}, {9, 0.63f, 0.69f, 0.06f},
    {12, 0.1f, 0.43f, 0.05f},  {15, 0.1f, 0.43f, 0.05f},  {17, 0.49f, 0.28f, 0.09f},
};

bool OneOf(int32_t step, std::initializer_list<int32_t> steps) {
  for (int32_t s : steps)
    if (s == step) return true;
  return false;
}

// The lens of the first room: its pieces complete in the bar while the tour waits at step 8.
constexpr const char* kLensId = "rm001_item_011";
constexpr const char* kLensName = "ITEM_rm001_item_011";

bool IsComplete(const ItemData* record) { return record && record->CollectedCount >= record->MaxQuantity; }

// The light around the spotlight: the room outside it is dimmed, not blacked out.
constexpr const char* kLightImage = "effects/light.png";
constexpr uint32_t kAmbient = 0xFF6A6A6Au;
// The light picture's soft edge starts at about 40% of its half width.
constexpr float kLightSpread = 2.0f;

}  // namespace

ZAVTutorial::ZAVTutorial() {
  m_pEffect = new part2d::Part2D();
  m_pEffect->Load(kEffectFile);
  m_pPopupPanel = zavui::FindOrLoadPanel("tutorial_popup", "ui/tutorial_popup.ui");
  m_pTextLabel = zavui::FindInPanel(m_pPopupPanel, "text_label");
}

ZAVTutorial::~ZAVTutorial() { delete m_pEffect; }

std::string ZAVTutorial::GetStepText(int32_t step) {
  switch (step) {
    case 4: return "TUTORIAL_TEXT_1";
    case 5: return "TUTORIAL_TEXT_2";
    case 7: return "TUTORIAL_TEXT_3";
    case 9: return "TUTORIAL_TEXT_4";
    case 10: return "TUTORIAL_TEXT_5";
    case 11: return "TUTORIAL_TEXT_6";
    case 12: return "TUTORIAL_TEXT_7";
    case 13: return "TUTORIAL_TEXT_8";
    case 15: return "TUTORIAL_TEXT_9";
    case 16: return "TUTORIAL_TEXT_10";
    case 17: return "TUTORIAL_TEXT_11";
    case 18: return "TUTORIAL_TEXT_12";
    default: return "missing text";
  }
}

void ZAVTutorial::LoadStep() { m_Step = ZAVVars::GetInt(kStepVar); }

void ZAVTutorial::SetStep(int32_t step) {
  if (m_Step == kFinished) return;
  m_Step = step;
  if (OneOf(step, {4, 5, 10, 16, 17})) ShowPopup();
  for (const Spot& s : kSpots)
    if (s.step == step) StartSpotlight(math::Vec2(s.x, s.y), s.radius);
  ZAVVars::SetInt(kStepVar, step);
  // Pieces taken before the tour: the lens waited for at step 8 is whole already.
  if (step == 8 && GameInventory::GetInstance().IsItemUnused(kLensId) &&
      IsComplete(GameInventory::GetInstance().GetItemData(kLensId))) {
    SetStep(9);
    return;
  }
  if (step == kFinished) {
    // Finished: nothing may stay on screen to hold the room's clicks.
    HidePopupPanel();
    m_bSpotlight = false;
  }
  // The game's scripts follow the walk (texts of the steps that open no pop-up of their own, the
  // words a waiting step keeps on the info bar) without polling the step through delayed scripts,
  // each of which the console would echo.
  console::Console::GetInstance().Do("if OnTutorialStep then OnTutorialStep(" + std::to_string(step) + ") end");
}

bool ZAVTutorial::IsPopupVisible() const { return m_pPopupPanel && m_pPopupPanel->GetIsVisible(); }

bool ZAVTutorial::IsActive() const { return IsPopupVisible() || m_bSpotlight; }

bool ZAVTutorial::IsPointInSpotlight(const math::Vec2& point) const {
  return m_bSpotlight && std::hypot(point.x - m_Centre.x, point.y - m_Centre.y) <= m_TargetRadius;
}

void ZAVTutorial::ShowPopup() {
  if (m_Step == kFinished) return;
  if (m_pTextLabel) m_pTextLabel->SetText(GetStepText(m_Step));
  if (IsPopupVisible()) m_pPopupPanel->SetIsVisible(false);
  if (m_pPopupPanel) m_pPopupPanel->SetPositionRelativeToParent(math::Vec2(0.0f, m_Step == 17 ? 0.4f : 0.0f));
  console::Console::GetInstance().Do("START_POPUP(\"tutorial_popup\", \"main_panel\")");
}

void ZAVTutorial::HidePopup() {
  if (m_pPopupPanel && ui::ColorAlpha(m_pPopupPanel->GetColor()) >= 1.0f)
    console::Console::GetInstance().Do("END_POPUP(\"tutorial_popup\", \"main_panel\")");
  if (m_Step == 5) SetStep(6);
  else if (m_Step == 11) SetStep(12);
}

void ZAVTutorial::HidePopupPanel() {
  if (m_pPopupPanel) m_pPopupPanel->SetIsVisible(false);
}

void ZAVTutorial::StartSpotlight(const math::Vec2& centre, float radius) {
  m_bSpotlight = true;
  m_bFastSpin = true;
  m_Centre = centre;
  m_Radius = 1.0f;
  m_TargetRadius = radius;
  m_AngleA = 0.0f;
}

void ZAVTutorial::EndSpotlight() {
  m_TargetRadius = 1.0f;
  if (IsPopupVisible()) HidePopup();
  if (m_Step == 7) SetStep(8);
}

void ZAVTutorial::OnClick(const math::Vec2& point) {
  const float d = std::hypot(point.x - m_Centre.x, point.y - m_Centre.y);
  if (!m_bSpotlight && IsPopupVisible()) HidePopup();
  if (m_Step == kFinished) return;
  if (OneOf(m_Step, {1, 2, 4, 7, 9, 12, 14})) {
    if (d <= m_TargetRadius) EndSpotlight();
  } else if (m_Step == 17) {
    EndSpotlight();
  }
}

void ZAVTutorial::OnDialogueClosed(const std::string& story) {
  if (m_Step == kFinished) return;
  if (lang::EqualNoCase(story, "rm001_fairy_2a")) SetStep(1);
  else if (lang::EqualNoCase(story, "rm001_fairy_3a")) SetStep(17);
}

void ZAVTutorial::OnViewOpened(const std::string& name) {
  if (m_Step == kFinished) return;
  if (m_Step == 4 && lang::EqualNoCase(name, "cu001_item010")) SetStep(5);
  else if (m_Step == 12 && lang::EqualNoCase(name, "cu001_item006")) SetStep(13);
}

void ZAVTutorial::OnViewClosed(const std::string& name) {
  if (m_Step == kFinished) return;
  if (m_Step == 1 && lang::EqualNoCase(name, "cu001_item001")) SetStep(2);
  else if (m_Step == 6 && lang::EqualNoCase(name, "cu001_item010")) SetStep(7);
  else if (m_Step == 13 && lang::EqualNoCase(name, "cu001_item006")) SetStep(14);
  else if (m_Step == 17 && lang::EqualNoCase(name, "cu001_item006b")) SetStep(18);
}

void ZAVTutorial::OnMinigameFinished(const std::string& panel) {
  if (m_Step == kFinished) return;
  if (lang::EqualNoCase(panel, "cb001a")) SetStep(11);
  else if (lang::EqualNoCase(panel, "cu001_item001")) SetStep(3);
}

void ZAVTutorial::OnItemArrived(const ItemData* record) {
  if (m_Step == kFinished || !record) return;
  if (lang::EqualNoCase(record->Name, kLensName) && IsComplete(record)) {
    // Only the lamp's step waits for it. A lens made whole before the tour (its pieces lie free in
    // the room) would put the frame's ring and words on the still locked chest, holding every
    // click outside it; the lamp's step goes on by itself when the lens is whole already.
    if (m_Step == 8) SetStep(9);
  } else if (lang::EqualNoCase(record->Name, "ITEM_rm001_item_008") && (m_Step == 2 || m_Step == 3)) {
    console::Console::GetInstance().Do(
        "QueryYesNo('TUTORIAL_SKIP_TEXT', 'GetRoom():StartTutorial()', 'GetRoom():SkipTutorial()')");
  }
}

void ZAVTutorial::OnItemUsed(const ItemData* record) {
  if (m_Step == kFinished || !record) return;
  if (lang::EqualNoCase(record->Name, kLensName)) SetStep(10);
}

void ZAVTutorial::Tick(float dt) {
  if (IsPopupVisible()) ui::GetUIMan().PushPanelToFront(m_pPopupPanel);
  if (m_bSpotlight) {
    if (m_Radius >= m_TargetRadius) {
      m_Radius -= dt;
      if (m_Radius <= m_TargetRadius) {
        m_Radius = m_TargetRadius;
        m_bFastSpin = false;
      }
    } else {
      m_Radius += dt;
      if (m_Radius >= m_TargetRadius) {
        m_Radius = m_TargetRadius;
        m_bSpotlight = false;
      }
    }
  }
  if (m_bSpotlight) {
    m_AngleA += dt * (m_bFastSpin ? 4.0f : 2.5f);
    m_AngleB += dt * 3.0f;
    const float reach = m_Radius + 0.01f * std::sin(m_AngleB);
    math::Vec2 offset(std::sin(m_AngleA) * reach, std::cos(m_AngleA) * reach);
    const float c = std::cos(static_cast<float>(M_PI) / 3.0f), s = std::sin(static_cast<float>(M_PI) / 3.0f);
    for (int i = 0; i < 6; ++i) {
      if (m_pEffect) m_pEffect->Emit(dt * 0.5f, m_Centre + offset, math::Vec2(0.0f, 0.0f));
      offset = math::Vec2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
    }
    UpdateLight();
  }
  if (m_pEffect) m_pEffect->Update(dt);
}

void ZAVTutorial::UpdateLight() {
  if (!m_pLightLayer) {
    m_pLightLayer = std::make_unique<vfx::LightLayer>();
    m_pLightLayer->Create(1024, 1024, 32);
    m_pLightLayer->m_AmbientColor = kAmbient;
    m_pLight = m_pLightLayer->AddLight(kLightImage, m_Centre, 0xFFFFFFFFu, true);
  }
  m_pLight->m_X = m_Centre.x;
  m_pLight->m_Y = m_Centre.y;
  m_pLight->m_Scale = m_pLight->m_W > 0.0f ? 2.0f * m_Radius * kLightSpread / m_pLight->m_W : 1.0f;
  m_pLightLayer->RenderLights(math::Vec2(0.0f, 0.0f), 1.0f);
}

void ZAVTutorial::Render() {
  if (!m_bSpotlight) return;
  if (m_pLightLayer) m_pLightLayer->Composite();
  if (m_pEffect) m_pEffect->Render(math::Vec2(0.0f, 0.0f), 1.0f, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
}
