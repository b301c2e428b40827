#include "minigame/zav_minigame_base.h"

#include <cmath>

#include "audio/audio_manager.h"
#include "foundation/console.h"
#include "foundation/log.h"
#include "foundation/script_constants.h"
#include "foundation/strman.h"
#include "game/zav_cursor.h"
#include "game/zav_vars.h"
#include "minigame/room_script_data.h"
#include "minigame/zav_minigame_world.h"
#include "minigame/zav_render_helper.h"
#include "scene/part2d.h"
#include "scene/part2d_cache.h"
#include "ui/ui_manager.h"
#include "ui/ui_progress.h"
#include "ui/ui_widget.h"

namespace {
// Moves value toward target by step, stopping at the target.
void Approach(float& value, float target, float step) {
  if (value < target) value = std::fmin(value + step, target);
  else if (value > target) value = std::fmax(value - step, target);
}

void ExitReleased(void* receiver, int32_t, ui::UIWidget*) { static_cast<ZAVMinigameBase*>(receiver)->OnExitClicked(); }
void SkipReleased(void* receiver, int32_t, ui::UIWidget*) { static_cast<ZAVMinigameBase*>(receiver)->OnSkipClicked(); }
void BackReleased(void* receiver, int32_t, ui::UIWidget*) { static_cast<ZAVMinigameBase*>(receiver)->OnBackClicked(); }

bool IsUnder(ui::UIWidget* w, const math::Vec2& point) { return w && w->GetIsVisible() && w->HitTest(point); }
}  // namespace

ZAVMinigameBase::ZAVMinigameBase(ZAVMinigameWorld* world, const std::string& uiName, int32_t number)
    : m_pWorld(world), m_Number(number), m_UIName(uiName) {
  m_SkipDelay = script::GetConstant("SKIP_BUTTON_DELAY", 30.0f);
  m_AlphaRate = 1.0f / script::GetConstant("COMBINATION_FADEIN_TIME", 0.5f);
  m_bPlayedBefore = number >= 0 && ZAVVars::GetInt(number + kStartedOffset) == 1;
  if (number >= 0) ZAVVars::SetInt(number + kStartedOffset, 1);
  if (!uiName.empty()) {
    ui::UIManager& man = ui::GetUIMan();
    m_pPanel = man.GetPanel(uiName);
    if (!m_pPanel) {
      m_pPanel = man.AddPanel("ui/" + uiName + ".ui");
      if (m_pPanel) {
        man.RemovePanel(m_pPanel, false);
        m_bOwnsPanel = true;
      }
    }
    if (!m_bPlayedBefore) {
      float lock = m_RoomScriptLock.GetDuration();
      if (RoomScriptData::GetInstance().QueueForMinigame(uiName, lock) > 0) {
        m_bInputAllowed = false;
        if (lock > m_RoomScriptLock.GetDuration()) m_RoomScriptLock.Start(lock);
      }
    }
  }
  m_pPoof = part2d::Part2DCache::GetInstance().Acquire("effects/poof.p2d");
}

ZAVMinigameBase::~ZAVMinigameBase() {
  if (m_pWorld) m_pWorld->RemoveDimRequest(this);
  if (m_pWorld && !m_pWorld->GetPreviousMinigame()) {
    for (ui::UIWidget* w : {m_pCompletedPanel, m_pSkipButton, m_pBackPanel, m_pExitButton})
      if (w) w->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{});
  }
  if (m_pPanel) m_pPanel->SetIsVisible(false);
  if (m_pRenderHelper) m_pRenderHelper->m_pMinigame = nullptr;
  if (m_pWorld && !m_pWorld->GetPreviousMinigame() && m_pControlPanel) m_pControlPanel->SetIsVisible(false);
  ZAVCursor::GetInstance().SetCursor(0);
  part2d::Part2DCache::GetInstance().Release(m_pPoof);
  if (m_pWorld && m_pWorld->IsHintActive()) m_pWorld->StopHint();
  if (m_bOwnsPanel) delete m_pPanel;
}

ui::UIWidget* ZAVMinigameBase::Find(ui::UIWidget* host, const std::string& name) const {
  ui::UIWidget* w = host->GetWidgetByName(name);
  if (!w) LOG_WARNING << "Can't find widget " << name << "in panel " << host->GetName();
  return w;
}

void ZAVMinigameBase::Init() {
  ui::UIManager& man = ui::GetUIMan();
  if (ui::UIWidget* screen = man.GetPanel("game_screen")) {
    m_pControlPanel = Find(screen, "minigame_control_panel");
    Find(screen, "panel_menu");
  }
  const std::string windowName = GetRenderWindowName();
  if (m_pPanel) {
    m_pRenderHelper = dynamic_cast<ZAVMinigameRenderHelper*>(m_pPanel->GetWidgetByName(ZAVMinigameRenderHelper::kName));
    if (!m_pRenderHelper) {
      ui::UIWidget* host = windowName.empty() ? nullptr : m_pPanel->GetWidgetByName(windowName);
      if (!host) host = m_pPanel;
      m_pRenderHelper = new ZAVMinigameRenderHelper(host, ZAVMinigameRenderHelper::kName);
      host->AddChild(m_pRenderHelper);
    }
    m_pRenderHelper->m_pMinigame = this;
    m_pPanel->SetIsVisible(true);
    if (!m_bOwnsPanel) man.PushPanelToFront(m_pPanel);
    if (ShowGameScreenOnStart() && m_pWorld) m_pWorld->SetupScreen();
    if (m_pControlPanel) {
      m_pExitButton = Find(m_pControlPanel, "exit_btn");
      m_pSkipButton = Find(m_pControlPanel, "skip_btn");
      m_pArtBG = Find(m_pControlPanel, "artBG");
    }
    m_pSubmitButton = Find(m_pPanel, "submit_button");
    m_pBackPanel = Find(m_pPanel, "back_panel");
    if (m_pExitButton) m_pExitButton->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &ExitReleased);
    if (m_pSkipButton) m_pSkipButton->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &SkipReleased);
    if (m_pBackPanel) {
      m_pBackPanel->SetIsVisible(false);
      m_pBackPanel->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &BackReleased);
    }
    m_pHintText = Find(m_pPanel, "hint_text");
    m_pInstructions = Find(m_pPanel, "instructions");
    m_pCompletedPanel = Find(m_pPanel, "completed_panel");
    if (m_pInstructions) {
      m_pInstructions->SetIsVisible(false);
      if (m_pWorld && m_pWorld->HasHUD()) m_pWorld->SetInfoBarText("", false, true);
    }
    if (m_pArtBG) m_pSkipProgress = dynamic_cast<ui::UIProgress*>(m_pArtBG->GetProgressByName("skip_progress"));
    if (m_pHintText) m_pHintText->SetIsVisible(false);
    if (m_pCompletedPanel) {
      const bool waiting = ZAVVars::TestBit(m_Number, 0);
      m_pCompletedPanel->SetColor(1.0f, 1.0f, 1.0f, waiting ? 1.0f : 0.0f);
      m_pCompletedPanel->SetIsVisible(waiting);
    }
  }
  InitUI();
  OnUILoaded();
  if (m_pPanel) {
    LoadRewards();
    LoadEndScripts();
  }
  StartLevel();
  if (m_pControlPanel) m_pControlPanel->SetIsVisible(true);
  if (m_pArtBG) {
    m_pArtBG->SetIsVisible(true);
    m_pArtBG->SetPositionRelativeToParent(math::Vec2(0.110141f, 1.1f));
  }
}

void ZAVMinigameBase::Update(float dt) {
  if (m_bClosing && !m_bEndScriptsQueued && m_CloseDelay > 0.0f) {
    m_CloseDelay -= dt;
    if (m_CloseDelay <= 0.0f) {
      m_CloseDelay = 0.0f;
      if (m_bSolved) {
        QueueEndScripts();
        m_bEndScriptsQueued = true;
      }
    }
  }
  if (!m_pWorld || !m_pWorld->HasHUD()) {
    if (m_bClosing && !m_bSolved) {
      m_bArtMoving = false;
      m_Scale = m_ScaleTarget;
      m_Alpha = m_AlphaTarget;
    }
    return;
  }
  if (m_pInstructions) m_pWorld->SetInfoBarText(m_pInstructions->GetText(), false, false);
  m_bInputAllowed = true;
  if (m_RoomScriptLock.GetRemaining() > 0.0f) {
    m_RoomScriptLock.Update(dt);
    m_bInputAllowed = m_RoomScriptLock.GetRemaining() < 0.0f;
  }
  if (m_pWorld->IsDialogueOpen()) {
    m_bInputAllowed = true;
    return;
  }
  if (m_CompletedDelay > 0.0f) m_bInputAllowed = false;
  if (m_pSkipProgress) m_pSkipProgress->SetProgress(m_SkipElapsed / m_SkipDelay);
  if (!m_bSolved && m_SkipElapsed < m_SkipDelay) {
    m_SkipElapsed += dt;
    if (m_SkipElapsed >= m_SkipDelay) {
      m_SkipElapsed = m_SkipDelay;
      m_bSkipEnabled = true;
    }
  }
  m_Cursor = m_pWorld->GetPointer();
  if (IsUnder(m_pCompletedPanel, m_Cursor)) m_CursorRequest = lang::EqualNoCase(m_pPanel->GetName(), "ss003a") ? 1 : 3;
  if (m_ResetDelay > 0.0f) {
    m_ResetDelay -= dt;
    if (m_ResetDelay <= 0.0f) {
      m_ResetDelay = 0.0f;
      ResetPuzzle();
    }
  }
  if (m_CursorRequest == 0) {
    if (m_pBackPanel) m_CursorRequest = IsUnder(m_pBackPanel, m_Cursor) && !m_pWorld->IsInputBlocked() ? 2 : 0;
  }
  if (m_CursorRequest < 0 || m_CursorRequest > 13) m_CursorRequest = 0;
  if (IsUnder(m_pSubmitButton, m_Cursor)) m_CursorRequest = 3;
  if (m_pWorld->IsDraggingItem()) m_CursorRequest = 0;
  ZAVCursor::GetInstance().SetCursor(m_CursorRequest);
  m_CursorRequest = 0;
  if (m_pPoof) m_pPoof->Update(dt);
  if (m_Glow < m_GlowTarget) {
    m_Glow += dt;
    if (m_Glow >= m_GlowTarget) {
      m_Glow = m_GlowTarget;
      m_GlowTarget = 0.0f;
    }
  }
  if (m_Glow > m_GlowTarget) {
    m_Glow -= dt;
    if (m_Glow <= m_GlowTarget) {
      m_Glow = m_GlowTarget;
      m_GlowTarget = 0.75f;
    }
  }
  if (m_pControlPanel) m_pControlPanel->SetIsVisible(true);
  if (m_Alpha != m_AlphaTarget) m_bInputAllowed = false;
  Approach(m_Scale, m_ScaleTarget, m_ScaleRate * dt);
  m_bArtMoving = false;
  if (m_bArtSlides && m_pArtBG && m_pWorld->GetPreviousMinigame() != this) {
    if (m_bClosing || m_bFadingOut) {
      m_ArtTargetHeight = 1.1f;
      m_pWorld->SlideInventoryIn();
    }
    math::Vec2 pos = m_pArtBG->GetPosition();
    if (pos.y > m_ArtTargetHeight) {
      pos.y = std::fmax(pos.y - m_ArtSpeed * dt, m_ArtTargetHeight);
      m_bArtMoving = true;
    } else if (pos.y < m_ArtTargetHeight) {
      pos.y = std::fmin(pos.y + 2.0f * m_ArtSpeed * dt, m_ArtTargetHeight);
      m_bArtMoving = true;
    }
    m_pArtBG->SetPositionRelativeToParent(pos);
  }
  Approach(m_Alpha, m_AlphaTarget, m_AlphaRate * dt);
}

void ZAVMinigameBase::Render(const math::Vec2&, const math::Vec2&) {
  if (m_pPoof) m_pPoof->Render(math::Vec2(0.0f, 0.0f), 1.0f, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
}

void ZAVMinigameBase::OnMouseUp(int32_t, const math::Vec2& position) {
  if (ZAVCursor::GetInstance().GetCursor() == 2) Leave();
  if (m_pSubmitButton && m_pSubmitButton->HitTest(position)) {
    if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->PlaySound("subgame_knob_jiggle", true);
    if (!CheckSolution(false) && m_pWorld) m_pWorld->ShowRandomSubmitFailText();
  }
  if (m_pWorld && m_pWorld->IsHintActive()) m_pWorld->StopHint();
}

bool ZAVMinigameBase::ShowHint() {
  if (!m_pHintText) return false;
  if (m_pWorld && m_pWorld->HasHUD()) m_pWorld->ShowFairyTextBubble(m_pHintText->GetText());
  return true;
}

void ZAVMinigameBase::OnExitClicked() {
  if (m_pCompletedPanel && m_pCompletedPanel->GetIsVisible()) m_bSolved = false;
  Leave();
}

void ZAVMinigameBase::OnSkipClicked() {
  if (m_bSkipEnabled) console::Console::GetInstance().Do("SkipMinigame()");
}

void ZAVMinigameBase::OnSolved() {
  if (m_bSolved) return;
  m_bSolved = true;
  Leave();
}

void ZAVMinigameBase::Skip() {
  m_CloseDelay = 0.001f;
  OnSolved();
}

void ZAVMinigameBase::Leave() {
  if (m_bSolved) {
    m_CloseDelay = 0.5f;
    if (m_pWorld && m_Number >= 0) ZAVVars::SetInt(m_Number, kCompletedValue);
  } else {
    m_CloseDelay = 0.001f;
  }
  m_bClosing = true;
  m_ScaleTarget = 0.0f;
  m_AlphaTarget = 0.0f;
  if (m_pWorld) m_pWorld->RemoveDimRequest(this);
}

void ZAVMinigameBase::Exit() {
  if (!m_UIName.empty()) RoomScriptData::GetInstance().CancelForRoom(m_UIName);
  if (m_pPanel) m_pPanel->SetIsVisible(false);
  if (ShowGameScreenOnExit() && m_pWorld) m_pWorld->SetupScreen();
}

void ZAVMinigameBase::ReplacePanel(ui::UIWidget* panel, bool owns) {
  if (panel == m_pPanel) return;
  if (m_bOwnsPanel) delete m_pPanel;
  m_pPanel = panel;
  m_bOwnsPanel = owns;
}

bool ZAVMinigameBase::IsReadyToClose() const {
  return m_bClosing && m_CloseDelay <= 0.0f && !m_bArtMoving && !IsFading();
}

bool ZAVMinigameBase::IsFading() const {
  if (!m_pWorld) return false;
  return std::fabs(m_Scale - m_ScaleTarget) > 1e-6f || std::fabs(m_Alpha - m_AlphaTarget) > 1e-6f;
}
