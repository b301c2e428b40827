/*
 * Runs the shared life of a close-up minigame panel: it takes the panel out of the UI manager's
 * list or loads it, wires named child widgets to handlers, and drives fades, cursor, skip timer,
 * particles and completion each frame. Init must follow construction: it finds widgets, attaches a
 * render helper, then calls InitUI, OnUILoaded and StartLevel. A solve goes through OnSolved to
 * the completed panel, the reward prompts or Leave. Leave sets a close delay and zero scale and
 * alpha targets, and IsReadyToClose reports when these have run out. The destructor unhooks
 * handlers, restores description texts, releases cached effects and puts a borrowed panel back.
 */
#include "minigame/zav_minigame_base.h"

#include <cmath>

#include "audio/audio_manager.h"
#include "foundation/console.h"
#include "foundation/log.h"
#include "foundation/script_constants.h"
#include "foundation/strman.h"
#include "game/game_inventory.h"
#include "game/item_database.h"
#include "game/zav_cursor.h"
#include "game/zav_vars.h"
#include "gameflow/game_flow_manager.h"
#include "minigame/room_script_data.h"
#include "minigame/zav_animation.h"
#include "minigame/zav_minigame_world.h"
#include "minigame/zav_render_helper.h"
#include "scene/part2d.h"
#include "scene/part2d_cache.h"
#include "ui/ui_manager.h"
#include "ui/ui_movers.h"
#include "ui/ui_progress.h"
#include "ui/ui_widget.h"

namespace {
// Moves value toward target by step, stopping at the target.
void Approach(float& value, float target, float step) {
  // Clamped with fmin and fmax so an overshooting step lands exactly on the target: value 0.9,
  // target 1 and step 0.25 give 1, not 1.15.
  if (value < target) value = std::fmin(value + step, target);
  else if (value > target) value = std::fmax(value - step, target);
}

// Widget event trampolines: the widget hands back the receiver it was registered with, which is
// cast here to the minigame.
void ExitReleased(void* receiver, int32_t, ui::UIWidget*) { static_cast<ZAVMinigameBase*>(receiver)->OnExitClicked(); }
void SkipReleased(void* receiver, int32_t, ui::UIWidget*) { static_cast<ZAVMinigameBase*>(receiver)->OnSkipClicked(); }
void BackReleased(void* receiver, int32_t, ui::UIWidget*) { static_cast<ZAVMinigameBase*>(receiver)->OnBackClicked(); }
void CompletedReleased(void* receiver, int32_t, ui::UIWidget*) {
  static_cast<ZAVMinigameBase*>(receiver)->OnCompletedPanelClicked();
}
void RewardOKReleased(void* receiver, int32_t, ui::UIWidget*) {
  static_cast<ZAVMinigameBase*>(receiver)->OnRewardPromptClosed();
}
void DescriptionReleased(void* receiver, int32_t, ui::UIWidget* w) {
  static_cast<ZAVMinigameBase*>(receiver)->OnDescriptionClicked(w);
}
void DescriptionHovered(void* receiver, int32_t, ui::UIWidget* w) {
  static_cast<ZAVMinigameBase*>(receiver)->OnDescriptionHovered(w);
}

// Clears a handler only while it still points at the minigame; a newer minigame may have
// taken the shared widget over.
void ClearHandler(ui::UIWidget* w, int32_t event, const void* receiver) {
  if (w && w->m_Handlers[event].receiver == receiver) w->SetEventHandler(event, ui::EventHandler{});
}

// Sound indexes of the game's sound list.
constexpr int32_t kStingMinigameWin = 77;
constexpr int32_t kStingInventoryWin = 78;

void PlayByIndex(int32_t sound) {
  if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->PlaySoundByIndex(sound, true, 1.0f);
}

constexpr const char* kFirstCloseUp = "cu001_item001";
constexpr const char* kPopupEffect = "effects/popup_fx.p2d";
// Opening poof points per border side at most.
constexpr int32_t kMaxPoofSteps = 1000;

// A hidden widget never counts as under the pointer, even where its rectangle covers it.
bool IsUnder(ui::UIWidget* w, const math::Vec2& point) { return w && w->GetIsVisible() && w->HitTest(point); }
}  // namespace

// A panel already loaded is taken out of the manager's list and kept in m_pListPanel so the
// destructor can reinsert it. Otherwise it is loaded from ui/<name>.ui, removed from the list and
// owned.
ZAVMinigameBase::ZAVMinigameBase(ZAVMinigameWorld* world, const std::string& uiName, int32_t number)
    : m_pWorld(world), m_Number(number), m_UIName(uiName) {
  m_SkipDelay = script::GetConstant("SKIP_BUTTON_DELAY", 30.0f);
  // The rate is the reciprocal of the fade time, so alpha goes from 0 to 1 in that time: 0.5 s
  // gives 2 per second.
  m_AlphaRate = 1.0f / script::GetConstant("COMBINATION_FADEIN_TIME", 0.5f);
  // The previous-play flag is read before the slot is set to 1, so only the first visit sees
  // false.
  m_bPlayedBefore = number >= 0 && ZAVVars::GetInt(number + kStartedOffset) == 1;
  if (number >= 0) ZAVVars::SetInt(number + kStartedOffset, 1);
  if (!uiName.empty()) {
    ui::UIManager& man = ui::GetUIMan();
    m_pPanel = man.GetPanel(uiName);
    if (m_pPanel && man.RemovePanel(m_pPanel, false)) {
      m_pListPanel = m_pPanel;
    } else {
      m_pPanel = man.AddPanel("ui/" + uiName + ".ui");
      if (m_pPanel) {
        man.RemovePanel(m_pPanel, false);
        m_bOwnsPanel = true;
      }
    }
    // On a first play, room scripts queued for this panel close input. The lock timer restarts
    // only when the returned lock is longer than its current duration.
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
  for (ui::UIWidget* w : {m_pCompletedPanel, m_pSkipButton, m_pBackPanel, m_pExitButton, m_pRewardOK})
    ClearHandler(w, ui::EVENT_LMB_RELEASE, this);
  for (ui::UIWidget* w : m_DescriptionWidgets) {
    ClearHandler(w, ui::EVENT_LMB_RELEASE, this);
    ClearHandler(w, ui::EVENT_HOOVER, this);
  }
  if (m_pPanel) m_pPanel->SetIsVisible(false);
  // The render helper can outlive the minigame, so its back pointer is cleared.
  if (m_pRenderHelper) m_pRenderHelper->m_pMinigame = nullptr;
  // The shared control panel is hidden only when the world has no previous minigame that would
  // still use it.
  if (m_pWorld && !m_pWorld->GetPreviousMinigame() && m_pControlPanel) m_pControlPanel->SetIsVisible(false);
  ZAVCursor::GetInstance().SetCursor(0);
  // Description widgets were blanked in Init, and their texts are written back here.
  for (size_t i = 0; i < m_DescriptionWidgets.size() && i < m_DescriptionTexts.size(); ++i)
    m_DescriptionWidgets[i]->SetText(m_DescriptionTexts[i]);
  part2d::Part2DCache& cache = part2d::Part2DCache::GetInstance();
  for (part2d::Part2D* effect : m_ClickEffects) cache.Release(effect);
  for (part2d::Part2D* effect : m_ParticleEffects) cache.Release(effect);
  cache.Release(m_pPoof);
  if (m_pWorld) {
    m_pWorld->GetAnimations().DetachWidget(m_pCompletedPanel);
    m_pWorld->StopHint();
    if (m_bSolved) m_pWorld->TellTutorialItemPickedUp(GetPanelName());
  }
  // End scripts are queued here if the game is solved but the completed panel is not showing.
  // QueueEndScripts empties the list, so scripts already queued in Update do not run twice.
  if (m_bSolved && !(m_pCompletedPanel && m_pCompletedPanel->GetIsVisible())) QueueEndScripts();
  // An owned panel is deleted. A borrowed list panel goes back into the manager only while nothing
  // else has parented it.
  if (m_bOwnsPanel) delete m_pPanel;
  if (m_pListPanel && !m_pListPanel->GetParent()) ui::GetUIMan().InsertPanel(m_pListPanel);
}

// Lookup by name that logs a warning on a miss and returns null; host must not be null.
ui::UIWidget* ZAVMinigameBase::Find(ui::UIWidget* host, const std::string& name) const {
  ui::UIWidget* w = host->GetWidgetByName(name);
  if (!w) LOG_WARNING << "Can't find widget " << name << "in panel " << host->GetName();
  return w;
}

std::string ZAVMinigameBase::GetPanelName() const { return m_pPanel ? m_pPanel->GetName() : std::string(); }

// Hides each child of host and pairs it by index with the particle effect named by its source
// text. An empty text stores null so that the indexes stay aligned with the widgets.
void ZAVMinigameBase::TakeEffectHost(ui::UIWidget* host, std::vector<ui::UIWidget*>& widgets,
                                     std::vector<part2d::Part2D*>& effects) {
  if (!host) return;
  host->GetChildren(widgets);
  for (ui::UIWidget* w : widgets) {
    w->SetIsVisible(false);
    const std::string file = w->GetSourceText();
    effects.push_back(file.empty() ? nullptr : part2d::Part2DCache::GetInstance().Acquire(file));
  }
}

// Without a panel every widget lookup is skipped, but the subclass hooks and StartLevel still run.
void ZAVMinigameBase::Init() {
  ui::UIManager& man = ui::GetUIMan();
  const std::string windowName = GetRenderWindowName();
  m_pGameScreen = man.GetPanel("game_screen");
  if (m_pGameScreen) {
    m_pControlPanel = Find(m_pGameScreen, "minigame_control_panel");
    m_pPanelMenu = Find(m_pGameScreen, "panel_menu");
  }
  if (m_pPanel) {
    // An existing render helper in the panel is reused. Otherwise one is made under the named
    // render window, or under the panel itself when that window is absent.
    m_pRenderHelper = dynamic_cast<ZAVMinigameRenderHelper*>(m_pPanel->GetWidgetByName(ZAVMinigameRenderHelper::kName));
    if (!m_pRenderHelper) {
      ui::UIWidget* host = windowName.empty() ? nullptr : m_pPanel->GetWidgetByName(windowName);
      if (!host) host = m_pPanel;
      m_pRenderHelper = new ZAVMinigameRenderHelper(host, ZAVMinigameRenderHelper::kName);
      host->AddChild(m_pRenderHelper);
    }
    m_pRenderHelper->m_pMinigame = this;
    m_pPanel->SetIsVisible(true);
    man.PushPanelToFront(m_pPanel);
    // game_screen is pushed after the panel so it stays in front of it.
    if (ui::UIWidget* screen = man.GetWidget("game_screen")) man.PushPanelToFront(screen);
    if (ShowGameScreenOnStart() && m_pWorld) m_pWorld->SetupScreen();

    m_pWinParticles = Find(m_pPanel, "win_particles");
    m_pWinStingOff = Find(m_pPanel, "win_sting_disabled");
    ui::UIWidget* noContinue = Find(m_pPanel, "click_to_continue_disabled");
    if (m_pControlPanel) {
      m_pExitButton = Find(m_pControlPanel, "exit_btn");
      m_pSkipButton = Find(m_pControlPanel, "skip_btn");
      m_pArtBG = Find(m_pControlPanel, "artBG");
    }
    m_pHintText = Find(m_pPanel, "hint_text");
    ui::UIWidget* portrait = Find(m_pPanel, "portrait");
    m_pSubmitButton = Find(m_pPanel, "submit_button");
    m_pBackPanel = Find(m_pPanel, "back_panel");
    ui::UIWidget* descriptions = Find(m_pPanel, "description_widgets");
    m_pCompletedPanel = Find(m_pPanel, "completed_panel");
    m_pPoofBorder = Find(m_pPanel, "poof_border");
    ui::UIWidget* clickParticles = Find(m_pPanel, "click_particle_panel");
    ui::UIWidget* particles = Find(m_pPanel, "particle_panel");
    m_pInstructions = Find(m_pPanel, "instructions");

    // The child "click_to_continue_disabled" only has to exist to turn click-to-continue off.
    if (noContinue) m_bClickToContinue = false;
    if (m_pInstructions) {
      m_pInstructions->SetIsVisible(false);
      if (m_pWorld && m_pWorld->HasHUD()) m_pWorld->SetInfoBarText("", false, true);
    }
    if (portrait) m_PortraitText = portrait->GetText();
    if (m_pArtBG) m_pSkipProgress = dynamic_cast<ui::UIProgress*>(m_pArtBG->GetProgressByName("skip_progress"));
    if (m_pHintText) m_pHintText->SetIsVisible(false);
    if (m_pCompletedPanel) {
      m_pCompletedPanel->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &CompletedReleased);
      // OnSolved sets bit 0 when a completed panel exists. With the bit set the panel starts shown
      // at full alpha; otherwise it starts hidden and transparent.
      const bool waiting = m_Number >= 0 && ZAVVars::TestBit(m_Number, 0);
      m_pCompletedPanel->SetColor(1.0f, 1.0f, 1.0f, waiting ? 1.0f : 0.0f);
      m_pCompletedPanel->SetIsVisible(waiting);
    }
    if (m_pExitButton) m_pExitButton->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &ExitReleased);
    if (m_pSkipButton) m_pSkipButton->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &SkipReleased);
    if (m_pBackPanel) {
      m_pBackPanel->SetIsVisible(false);
      m_pBackPanel->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &BackReleased);
    }
    if (descriptions) {
      descriptions->GetChildren(m_DescriptionWidgets);
      for (ui::UIWidget* w : m_DescriptionWidgets) {
        // The texts are kept and the widgets blanked. Hover and click show them in the info bar
        // instead, and the destructor puts them back.
        m_DescriptionTexts.push_back(w->GetText());
        w->SetText("");
        w->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &DescriptionReleased);
        w->SetEventHandler(ui::EVENT_HOOVER, this, &DescriptionHovered);
      }
    }
    TakeEffectHost(clickParticles, m_ClickParticleWidgets, m_ClickEffects);
    TakeEffectHost(particles, m_ParticleWidgets, m_ParticleEffects);
  }
  // The subclass hooks run after all widgets are found. Rewards and end scripts load only when
  // there is a panel.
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
    // The art panel starts at 1.1, and Update slides it toward m_ArtTargetHeight when art sliding
    // is on.
    m_pArtBG->SetPositionRelativeToParent(math::Vec2(0.110141f, 1.1f));
  }
  // The opening poof plays only when the world has no previous minigame.
  if (m_pWorld && !m_pWorld->GetPreviousMinigame() && m_pPoofBorder && m_pPoof) EmitOpeningPoof();
}

// Counts m_ResetDelay down and calls ResetPuzzle once when it reaches zero. A delay already at or
// below zero does nothing.
void ZAVMinigameBase::CountResetDelay(float dt) {
  if (m_ResetDelay <= 0.0f) return;
  m_ResetDelay -= dt;
  if (m_ResetDelay <= 0.0f) {
    m_ResetDelay = 0.0f;
    ResetPuzzle();
  }
}

void ZAVMinigameBase::EmitOpeningPoof() {
  const math::Vec2 p0 = m_pPoofBorder->GetPosition();
  EmitPoofOutline(*m_pPoof, p0, p0 + m_pPoofBorder->GetSize());
}

// Emits two particles at each point along the rectangle's four sides, spaced 0.04 apart. A border
// 0.21 wide gets x offsets 0 to 0.20, six points, so twelve particles along each of top and
// bottom. kMaxPoofSteps caps each side at 1000 points.
void EmitPoofOutline(part2d::Part2D& poof, const math::Vec2& p0, const math::Vec2& p1) {
  const math::Vec2 none(0.0f, 0.0f);
  auto emit = [&](float x, float y) {
    for (int k = 0; k < 2; ++k) poof.Emit(1.0f, math::Vec2(x, y), none);
  };
  for (int32_t i = 0; i < kMaxPoofSteps; ++i) {
    const float x = p0.x + 0.04f * static_cast<float>(i);
    if (!(x < p1.x)) break;
    emit(x, p0.y);
    emit(x, p1.y);
  }
  for (int32_t i = 0; i < kMaxPoofSteps; ++i) {
    const float y = p0.y + 0.04f * static_cast<float>(i);
    if (!(y < p1.y)) break;
    emit(p0.x, y);
    emit(p1.x, y);
  }
}

void ZAVMinigameBase::BringToFront() {
  if (m_pPanel) ui::GetUIMan().PushPanelToFront(m_pPanel);
  if (m_pWorld && m_pWorld->HasHUD()) m_pWorld->BringHUDToFront();
}

// First counts down the close delay so the end scripts are queued once. Without a world HUD it
// then only settles fades and any pending reset. With a HUD it updates the info bar, input lock,
// skip timer, completion, cursor, effects, glow, scale, art slide and alpha, in that order.
void ZAVMinigameBase::Update(float dt) {
  // Skip's flag lasts only until the next Update, so only a mouse-up in between is kept from
  // counting as click-to-continue.
  m_bJustSkipped = false;
  // The end scripts wait for the close delay and are queued only when solved. An unsolved close
  // just lets the delay run out.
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
      // Without a HUD an unsolved close snaps scale and alpha to their targets, so fades do not
      // hold the close up.
      m_bArtMoving = false;
      m_Scale = m_ScaleTarget;
      m_Alpha = m_AlphaTarget;
    }
    // Played from the Minigames list a failed test still puts the puzzle back, or a code box
    // would keep its wrong code and take no other.
    CountResetDelay(dt);
    return;
  }
  if (m_pInstructions) m_pWorld->SetInfoBarText(m_pInstructions->GetText(), false, false);
  if (m_bClickToContinue && m_bSolved) m_pWorld->SetInfoBarText(m_bContinued ? "" : "CONTINUE_TXT", false, true);
  // Input opens each frame unless the room-script lock is running. The lock frees input only once
  // its remaining time goes negative, so a remaining time of exactly zero keeps input closed for
  // that frame.
  m_bInputAllowed = true;
  if (m_RoomScriptLock.GetRemaining() > 0.0f) {
    m_RoomScriptLock.Update(dt);
    m_bInputAllowed = m_RoomScriptLock.GetRemaining() < 0.0f;
  }
  // While a dialogue is open, input is allowed and the rest of the frame is skipped, so the skip
  // timer, fades and effects pause.
  if (m_pWorld->IsDialogueOpen()) {
    m_bInputAllowed = true;
    return;
  }
  if (m_CompletedDelay > 0.0f) m_bInputAllowed = false;
  // Progress is elapsed time over the delay. It reaches 1 at SKIP_BUTTON_DELAY seconds (30 by
  // default), which is when skipping is enabled.
  if (m_pSkipProgress) m_pSkipProgress->SetProgress(m_SkipElapsed / m_SkipDelay);
  if (!m_bSolved && m_SkipElapsed < m_SkipDelay) {
    m_SkipElapsed += dt;
    if (m_SkipElapsed >= m_SkipDelay) {
      m_SkipElapsed = m_SkipDelay;
      m_bSkipEnabled = true;
    }
  }
  if (m_bSolved && m_pCompletedPanel) UpdateCompletion(dt);
  // The first close-up starts fading out at the COMBINATION_FADEOUT_TIME rate once its completed
  // hold is over.
  if (GetPanelName() == kFirstCloseUp && m_bSolved && m_CompletedHold <= 0.0f && !m_bFadingOut) {
    m_bFadingOut = true;
    m_AlphaTarget = 0.0f;
    m_AlphaRate = 1.0f / script::GetConstant("COMBINATION_FADEOUT_TIME", 0.5f);
  }
  m_Cursor = m_pWorld->GetPointer();
  // Over the completed panel the cursor becomes 1 on panel ss003a and 3 elsewhere; later checks
  // may still override it.
  if (IsUnder(m_pCompletedPanel, m_Cursor)) m_CursorRequest = lang::EqualNoCase(GetPanelName(), "ss003a") ? 1 : 3;
  bool hover = false;
  for (ui::UIWidget* w : m_DescriptionWidgets) {
    if (!IsUnder(w, m_Cursor)) continue;
    hover = true;
    m_pWorld->SetInfoBarText(w->GetName(), false, false);
  }
  CountResetDelay(dt);
  // Lower-priority cursors apply only when nothing set one earlier. The back panel gives 2 unless
  // world input is blocked; otherwise, with hover cursors on, a hovered description gives 1.
  // Cursor 2 is what OnMouseUp reads as leaving.
  if (m_CursorRequest == 0) {
    if (m_pBackPanel) m_CursorRequest = IsUnder(m_pBackPanel, m_Cursor) && !m_pWorld->IsInputBlocked() ? 2 : 0;
    if (m_CursorRequest == 0 && m_bHoverCursor) m_CursorRequest = hover ? 1 : 0;
  }
  // An out-of-range request falls back to 0. The submit button then forces 3, and dragging an item
  // forces 0 over everything.
  if (m_CursorRequest < 0 || m_CursorRequest > 13) m_CursorRequest = 0;
  if (IsUnder(m_pSubmitButton, m_Cursor)) m_CursorRequest = 3;
  if (m_pWorld->IsDraggingItem()) m_CursorRequest = 0;
  ZAVCursor::GetInstance().SetCursor(m_CursorRequest);
  // Reset after use, so a frame starts from 0 unless something sets a request before Update.
  m_CursorRequest = 0;
  if (m_pPoof) m_pPoof->Update(dt);
  for (part2d::Part2D* effect : m_ClickEffects)
    if (effect) effect->Update(dt);
  for (part2d::Part2D* effect : m_ParticleEffects)
    if (effect) effect->Update(dt);
  // Each particle widget emits from its own position with dt as the amount, matched to its effect
  // by index.
  for (size_t i = 0; i < m_ParticleWidgets.size() && i < m_ParticleEffects.size(); ++i)
    if (m_ParticleEffects[i]) m_ParticleEffects[i]->Emit(dt, m_ParticleWidgets[i]->GetPosition(), math::Vec2(0.0f, 0.0f));
  // Once a target is set, the glow moves one unit per second between 0 and 0.75. Reaching the
  // target on the way up sets the target to 0, and reaching it on the way down sets it to 0.75.
  // From 0 it rises for 0.75 s, then falls for 0.75 s.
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
  // Input stays off while alpha is still fading.
  if (m_Alpha != m_AlphaTarget) m_bInputAllowed = false;
  Approach(m_Scale, m_ScaleTarget, m_ScaleRate * dt);
  m_bArtMoving = false;
  // The art panel moves only when this minigame is not the world's previous one. Closing or fading
  // out sends it back to 1.1 and slides the inventory in. y decreases at m_ArtSpeed and increases
  // at twice that, and m_bArtMoving holds IsReadyToClose back until the panel arrives.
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

// Waits out m_CompletedDelay, which OnSolved sets to 0.5 s. It then starts the completed panel's
// fade-in once, because the fade is added only while the panel is hidden.
void ZAVMinigameBase::UpdateCompletion(float dt) {
  if (m_CompletedDelay > 0.0f) {
    m_CompletedDelay -= dt;
    return;
  }
  if (!m_pCompletedPanel->GetIsVisible()) {
    m_pWorld->GetAnimations().Add(new ZAVAnimationUIFade(script::GetConstant("COMPLETED_PANEL_FADE_TIME", 0.5f), 0.0f,
                                                         1.0f, m_pCompletedPanel, false));
    m_pCompletedPanel->SetIsVisible(true);
    ui::AddUIPartFade(m_pCompletedPanel, 0.0f, 0.15f, 0.0f, 1.0f, kPopupEffect, "");
  }
  // Both values are written on every frame that completion runs. Slot 1001 gets the hint delay
  // times 1000, so 30 s gives 30000.
  ZAVVars::SetInt(ZAVVars::kFairyEarned, 1);
  ZAVVars::SetInt(1001, static_cast<int32_t>(script::GetConstant("HINT_BUTTON_DELAY", 30.0f) * 1000.0f));
  // Input is blocked while the hold runs. The clamp at 0 lets the exact comparison with 0 below
  // succeed.
  if (m_CompletedHold > 0.0f) {
    m_bInputAllowed = false;
    m_CompletedHold = std::fmax(m_CompletedHold - dt, 0.0f);
  }
  if (GetPanelName() == kFirstCloseUp && m_CompletedHold == 0.0f) HandOverToFairy();
}

// Closes the first close-up as solved, then sets the alpha target back to 1 and the hold to -1 so
// that UpdateCompletion does not call this again. It plays the fairy particle and sprite and runs
// ShowFairy one second later.
void ZAVMinigameBase::HandOverToFairy() {
  Leave();
  m_bSolved = true;
  m_bFadingOut = false;
  m_AlphaTarget = 1.0f;
  m_CloseDelay = 0.5f;
  m_CompletedHold = -1.0f;
  m_bFairyShown = true;
  ZAVAnimationList& animations = m_pWorld->GetAnimations();
  animations.Add(new ZAVAnimationParticle(1.0f, math::Vec2(0.5f, 0.45f), math::Vec2(0.98f, 0.98f),
                                          "effects/fairy.p2d", true));
  animations.Add(new ZAVAnimationSprite(1.0f, math::Vec2(0.5f, 0.5f), math::Vec2(0.98f, 0.95f), "ui_fairy_on", true));
  m_pWorld->RunScriptDelayed("GetWorld():ShowFairy()", 1.0f);
}

// Unless the game is solved or the completed panel is showing, the submit button is drawn twice at
// double scale, additive and at glow alpha, and then its normal state is restored.
void ZAVMinigameBase::Render(const math::Vec2&, const math::Vec2&) {
  const math::Vec2 zero(0.0f, 0.0f), one(1.0f, 1.0f);
  if (m_pPoof) m_pPoof->Render(zero, 1.0f, zero, one);
  if (m_pSubmitButton && !m_bSolved && !(m_pCompletedPanel && m_pCompletedPanel->GetIsVisible())) {
    for (int k = 0; k < 2; ++k) {
      m_pSubmitButton->SetScale(2.0f);
      m_pSubmitButton->SetAdditive(true);
      m_pSubmitButton->SetColor(1.0f, 1.0f, 1.0f, m_Glow);
      m_pSubmitButton->Render(false);
    }
    m_pSubmitButton->SetAdditive(false);
    m_pSubmitButton->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_pSubmitButton->SetScale(1.0f);
  }
  for (part2d::Part2D* effect : m_ClickEffects)
    if (effect) effect->Render(zero, 1.0f, zero, one);
  for (part2d::Part2D* effect : m_ParticleEffects)
    if (effect) effect->Render(zero, 1.0f, zero, one);
}

void ZAVMinigameBase::OnMouseUp(int32_t, const math::Vec2& position) {
  // Cursor 2, which Update sets over the back panel, makes this click leave.
  if (ZAVCursor::GetInstance().GetCursor() == 2) Leave();
  for (size_t i = 0; i < m_ClickParticleWidgets.size() && i < m_ClickEffects.size(); ++i) {
    ui::UIWidget* w = m_ClickParticleWidgets[i];
    if (!m_ClickEffects[i] || !w->HitTest(position)) continue;
    // A click-particle widget that is hit gets four emissions across its rectangle.
    for (int k = 0; k < 4; ++k) m_ClickEffects[i]->Emit(1.0f, w->GetPosition(), w->GetSize());
  }
  if (m_pSubmitButton && m_pSubmitButton->HitTest(position)) {
    if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->PlaySound("subgame_knob_jiggle", true);
    if (!CheckSolution(false) && m_pWorld) m_pWorld->ShowRandomSubmitFailText();
  }
  if (m_pWorld && m_pWorld->IsHintActive()) m_pWorld->StopHint();
  // Once m_bContinued is false (OnSolved clears it), any click outside a skip frame marks the game
  // solved and continues; setting m_bContinued makes this happen once.
  if (!m_bContinued && m_bClickToContinue && !m_bJustSkipped) {
    m_bContinued = true;
    m_bSolved = true;
    GiveRewardsOrLeave();
  }
}

bool ZAVMinigameBase::ShowHint() {
  if (!m_pHintText) return false;
  if (m_pWorld && m_pWorld->HasHUD()) m_pWorld->ShowFairyTextBubble(m_pHintText->GetText());
  return true;
}

void ZAVMinigameBase::OnExitClicked() {
  // Leaving while the completed panel shows drops the solved flag, so Leave takes the unsolved
  // path: a short close delay and no completion value written.
  if (m_pCompletedPanel && m_pCompletedPanel->GetIsVisible()) m_bSolved = false;
  Leave();
}

void ZAVMinigameBase::OnSkipClicked() {
  // Does something only after the skip timer in Update has enabled skipping; the console script
  // does the skipping.
  if (m_bSkipEnabled) console::Console::GetInstance().Do("SkipMinigame()");
}

void ZAVMinigameBase::OnDescriptionHovered(ui::UIWidget* widget) {
  if (widget && widget->GetIsVisible() && m_pWorld && m_pWorld->HasHUD())
    m_pWorld->SetInfoBarText(widget->GetName(), false, false);
}

// A click shows the widget's stored description text, where hovering shows only its name.
void ZAVMinigameBase::OnDescriptionClicked(ui::UIWidget* widget) {
  for (size_t i = 0; i < m_DescriptionWidgets.size() && i < m_DescriptionTexts.size(); ++i) {
    if (m_DescriptionWidgets[i] != widget) continue;
    if (widget->GetIsVisible() && m_pWorld && m_pWorld->HasHUD())
      m_pWorld->SetInfoBarText(m_DescriptionTexts[i], true, true);
  }
}

// Loads once. It hooks the OK button of the found_rake popup and records the name of each
// reward_panel child as an item to give, hiding the child. Any reward turns click-to-continue off.
void ZAVMinigameBase::LoadRewards() {
  if (m_bRewardsLoaded) return;
  m_bRewardsLoaded = true;
  m_pRewardPopup = ui::GetUIMan().GetWidget("found_rake");
  if (m_pRewardPopup) {
    m_pRewardOK = Find(m_pRewardPopup, "PromptOK");
    if (m_pRewardOK) m_pRewardOK->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &RewardOKReleased);
  }
  ui::UIWidget* host = m_pPanel ? Find(m_pPanel, "reward_panel") : nullptr;
  if (!host) return;
  std::vector<ui::UIWidget*> children;
  host->GetChildren(children);
  for (ui::UIWidget* w : children) {
    m_Rewards.push_back(w->GetName());
    w->SetIsVisible(false);
    m_bClickToContinue = false;
  }
}

void ZAVMinigameBase::LoadEndScripts() {
  ui::UIWidget* host = m_pPanel ? Find(m_pPanel, "end_script_panel") : nullptr;
  if (!host) return;
  m_EndScripts.clear();
  std::vector<ui::UIWidget*> children;
  host->GetChildren(children);
  for (ui::UIWidget* w : children) {
    // Each hidden child's source text is one script, run in order by QueueEndScripts.
    m_EndScripts.push_back(w->GetSourceText());
    w->SetIsVisible(false);
  }
}

void ZAVMinigameBase::QueueEndScripts() {
  // Without a world (main menu, replay) the story the end scripts continue is not there.
  if (m_pWorld) {
    // Each script is handed to the game flow with a 0.001 s delay rather than run inside this
    // call.
    for (const std::string& script : m_EndScripts) gameflow::GameFlowManager::GetInstance().DelayScript(script, 0.001f, "");
  }
  m_EndScripts.clear();
}

void ZAVMinigameBase::GiveRewardsOrLeave() {
  if (!m_Rewards.empty()) ShowRewardPrompt();
  else Leave();
}

// Runs once per solve and ends one of three ways. With a completed panel it sets bit 0 and waits
// 0.5 s for UpdateCompletion. With click-to-continue it waits for a click. Otherwise it gives
// rewards or leaves at once.
void ZAVMinigameBase::OnSolved() {
  if (m_bSolved) return;
  m_bSolved = true;
  m_RewardIndex = 0;
  if (m_pWorld && GetPanelName() == kFirstCloseUp) m_pWorld->BlockFirstCloseUpClicks();
  if (!m_pWinStingOff) PlayByIndex(kStingMinigameWin);
  if (m_pWinParticles) ui::AddUIPartFade(m_pWinParticles, 0.0f, 0.0001f, 1.0f, 1.0f, kPopupEffect, "");
  if (m_pCompletedPanel) {
    if (m_Number >= 0) ZAVVars::SetBit(m_Number, 0);
    m_CompletedDelay = 0.5f;
  } else if (m_bClickToContinue) {
    m_bContinued = false;
  } else {
    GiveRewardsOrLeave();
    ZAVCursor::GetInstance().SetCursor(0);
  }
}

// Forces a near-immediate close and solves. m_bJustSkipped is set only when the game was not
// already solved, so that frame's mouse-up does not also count as continue.
void ZAVMinigameBase::Skip() {
  m_CloseDelay = 0.001f;
  m_bJustSkipped = !m_bSolved;
  OnSolved();
}

void ZAVMinigameBase::OnCompletedPanelClicked() {
  // Ignored on the first close-up, which HandOverToFairy handles, while closing, and after the
  // first click.
  if (GetPanelName() == kFirstCloseUp || m_bClosing || m_bCompletedPanelClicked) return;
  m_bCompletedPanelClicked = true;
  m_bSolved = true;
  GiveRewardsOrLeave();
}

// Shows reward m_RewardIndex in the popup and advances the index. The sting plays only for the
// first reward, and the popup opens by console script only while hidden, so later rewards just
// swap the image.
void ZAVMinigameBase::ShowRewardPrompt() {
  if (m_RewardIndex == 0 && !m_pWinStingOff) PlayByIndex(kStingInventoryWin);
  if (m_pRewardPopup) {
    ui::UIWidget* image = m_pRewardPopup->GetWidgetByName("rakeimg");
    const bool inRange = m_RewardIndex >= 0 && m_RewardIndex < static_cast<int32_t>(m_Rewards.size());
    ItemData* item = inRange ? ItemDatabase::GetInstance().Find(m_Rewards[m_RewardIndex]) : nullptr;
    if (image && item) {
      image->SetImage(0, item->LargeIcon);
      image->SizeToImage();
      image->Tick(0.001f);
      // Centred on (0.215, 0.3): a 0.1 x 0.08 image is placed at (0.165, 0.26).
      image->SetPosition(math::Vec2(0.215f, 0.3f) - image->GetSize() / 2.0f);
      // Only a found item becomes pending; without one, OnRewardPromptClosed does nothing.
      m_PendingReward = m_Rewards[m_RewardIndex];
    }
    if (!m_pRewardPopup->GetIsVisible()) console::Console::GetInstance().Do("START_POPUP('found_rake','PromptBG')");
  }
  ++m_RewardIndex;
}

void ZAVMinigameBase::OnRewardPromptClosed() {
  // Adds the pending item, then shows the next reward, or after the last one closes the popup and
  // leaves. m_bRewardsDone blocks later presses.
  if (m_bClosing || m_bRewardsDone || m_PendingReward.empty()) return;
  GameInventory::GetInstance().AddItemByName(m_PendingReward, false, true);
  m_PendingReward.clear();
  if (m_RewardIndex < static_cast<int32_t>(m_Rewards.size())) {
    ShowRewardPrompt();
    return;
  }
  console::Console::GetInstance().Do("END_POPUP('found_rake','PromptBG')");
  Leave();
  m_bRewardsDone = true;
}

void ZAVMinigameBase::Leave() {
  // A solved close waits 0.5 s and, with a world, writes kCompletedValue to the minigame's slot.
  // An unsolved close ends after 0.001 s. In both cases scale and alpha head to 0 and the dim
  // request is removed.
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
  // Cancels the room scripts that the constructor may have queued under this panel's name on a
  // first play.
  if (!m_UIName.empty()) RoomScriptData::GetInstance().CancelForRoom(m_UIName);
  if (m_pPanel) m_pPanel->SetIsVisible(false);
  if (ShowGameScreenOnExit() && m_pWorld) m_pWorld->SetupScreen();
}

void ZAVMinigameBase::ReplacePanel(ui::UIWidget* panel, bool owns) {
  // The old panel is deleted only when owned; ownership of the new one is what the caller passes.
  if (panel == m_pPanel) return;
  if (m_bOwnsPanel) delete m_pPanel;
  m_pPanel = panel;
  m_bOwnsPanel = owns;
}

void ZAVMinigameBase::SwapLevelPanel(ui::UIWidget* panel) {
  // Unlinks the render helper and, when the old panel's parent is a ZAVRenderHelper, swaps the new
  // panel in at that place. An owned old panel is destroyed, through its parent when it has one.
  // The new panel is always taken as owned.
  if (!panel || panel == m_pPanel) return;
  ui::UIWidget* old = m_pPanel;
  if (m_pRenderHelper) m_pRenderHelper->m_pMinigame = nullptr;
  m_pRenderHelper = nullptr;
  if (old) {
    if (auto* root = dynamic_cast<ZAVRenderHelper*>(old->GetParent())) root->ReplacePanel(old, panel);
    if (m_bOwnsPanel) {
      if (ui::UIWidget* parent = old->GetParent()) parent->DeleteChild(old, true);
      else ui::GetUIMan().DestroyWidget(old);
    }
  }
  m_pPanel = panel;
  m_bOwnsPanel = true;
}

bool ZAVMinigameBase::IsReadyToClose() const {
  // True once closing has begun, the close delay has run out, the art panel has stopped and scale
  // and alpha have reached their targets.
  return m_bClosing && m_CloseDelay <= 0.0f && !m_bArtMoving && !IsFading();
}

bool ZAVMinigameBase::IsFading() const {
  if (!m_pWorld) return false;
  // A difference within 1e-6 counts as reached; without a world nothing counts as fading.
  return std::fabs(m_Scale - m_ScaleTarget) > 1e-6f || std::fabs(m_Alpha - m_AlphaTarget) > 1e-6f;
}
