/*
 * Turns the sequence game into a lit-widget version: instead of a faded central picture, each
 * preview item swaps its widget to the highlight image and draws it additively, with the first
 * note played here and later notes played by AdvancePreview. Clicks add to the same input list,
 * glow for 0.5 s, play their note, and block further clicks until the glow ends. A wrong answer
 * adds a 0.5 s pause during which the clicked widget is drawn tinted red and the base update is
 * held. StartLevel records each widget's image names and the destructor puts them back.
 */
#include "minigame/simon_says_harp.h"

#include "foundation/log.h"
#include "foundation/script_constants.h"
#include "minigame/simon_says_kinds.h"
#include "minigame/zav_minigame_world.h"
#include "ui/ui_sprite.h"
#include "ui/ui_widget.h"

ZAVMinigameSimonsaysHarp::ZAVMinigameSimonsaysHarp(ZAVMinigameWorld* world, const std::string& param,
                                                   int32_t number, int32_t maxRounds, int32_t startCount)
    : ZAVMinigameSimonsays(world, param, number, maxRounds, startCount) {
  // Replaces the cooking preview time read by the base constructor with the harp's own constant.
  m_PreviewTime = script::GetConstant("HARP_PREVIEWTIME", 1.0f);
}

ZAVMinigameSimonsaysHarp::~ZAVMinigameSimonsaysHarp() {
  // Puts back the state 0 and state 1 images recorded in StartLevel, since StartLevel replaced all
  // states with the off image.
  for (size_t k = 0; k < m_Ingredients.size(); ++k) {
    if (k < m_NormalImages.size()) m_Ingredients[k]->SetImage(0, m_NormalImages[k]);
    if (k < m_HighlightImages.size()) m_Ingredients[k]->SetImage(1, m_HighlightImages[k]);
  }
}

void ZAVMinigameSimonsaysHarp::StartLevel() {
  ZAVMinigameSimonsays::StartLevel();
  for (ui::UIWidget* w : m_Ingredients) {
    // Setting an image rebuilds the widget's hit mask when it uses one.
    const std::string off = w->GetStateImage(0).GetImageName();
    const std::string over = w->GetStateImage(1).GetImageName();
    if (!off.empty()) m_NormalImages.push_back(off);
    if (!over.empty()) m_HighlightImages.push_back(over);
    // Every state gets the off image, so hover and press show no highlight; ShowImage alone
    // decides what is lit.
    w->SetAllImage(off);
  }
  // A flag widget: its absence keeps the highlight on.
  if (m_pPanel && minigame::FindKindWidget(m_pPanel, "highlight_disabled")) m_bHighlightEnabled = false;
}

void ZAVMinigameSimonsaysHarp::ShowImage(int32_t k, bool highlight) {
  const std::vector<std::string>& images = highlight ? m_HighlightImages : m_NormalImages;
  // An index beyond the widgets or the recorded names is ignored.
  if (k >= 0 && k < static_cast<int32_t>(m_Ingredients.size()) && k < static_cast<int32_t>(images.size()))
    m_Ingredients[k]->SetAllImage(images[k]);
}

void ZAVMinigameSimonsaysHarp::Update(float dt) {
  // While the text bubble shows, the whole game stops, including the base update and the timers
  // here.
  if (m_pWorld && m_pWorld->IsTextBubbleVisible()) return;
  if (m_ClickTimer > 0.0f) {
    m_ClickTimer -= dt;
    // When the 0.5 s click glow runs out the widget returns to its normal image and no index is
    // marked as clicked.
    if (m_ClickTimer <= 0.0f) {
      ShowImage(m_ClickedIndex, false);
      m_ClickTimer = 0.0f;
      m_ClickedIndex = -1;
    }
  }
  // m_WrongPause starts at 0.5, so the base update also waits half a second at the start, not only
  // after a wrong answer.
  if (m_WrongPause > 0.0f) {
    m_WrongPause -= dt;
    return;
  }
  ZAVMinigameSimonsays::Update(dt);
}

void ZAVMinigameSimonsaysHarp::NewSequence() {
  ZAVMinigameSimonsays::NewSequence();
  // Lets DrawPreviewItem play the first item's note once per sequence.
  m_bFirstNotePlayed = false;
}

void ZAVMinigameSimonsaysHarp::PreviewTick(float dt) {
  if (!m_pCurrentSprite) return;
  // No fade here: each item simply holds for m_PreviewTime and AdvancePreview resets the timer for
  // the next one.
  if (m_HoldTimer > 0.0f) m_HoldTimer -= dt;
  if (m_HoldTimer <= 0.0f) AdvancePreview();
}

void ZAVMinigameSimonsaysHarp::DrawPreviewItem() {
  if (m_PreviewIndex < 0 || m_PreviewIndex >= static_cast<int32_t>(m_Sequence.size())) return;
  const int32_t value = m_Sequence[m_PreviewIndex];
  const int32_t k = value - 1;
  if (k < 0 || k >= static_cast<int32_t>(m_Ingredients.size())) return;
  // A short gap at the end of each item tells repeated items apart.
  if (m_PreviewTime * 0.2f > m_HoldTimer) {
    ShowImage(k, false);
    return;
  }
  ShowImage(k, true);
  if (!m_bFirstNotePlayed) {
    minigame::PlayKindSound(minigame::NoteName(m_NoteRoot, value));
    m_bFirstNotePlayed = true;
  }
  ui::UIWidget* w = m_Ingredients[k];
  // The widget's own state 0 sprite is placed like the widget and drawn additively, which
  // brightens it where it stands.
  m_pCurrentSprite = &w->GetStateImage(0);
  m_pCurrentSprite->SetPlacement(w->GetPosition(), w->GetSize(), w->GetRotation(), w->GetColor());
  m_pCurrentSprite->m_bAdditive = true;
  if (m_bHighlightEnabled) m_pCurrentSprite->Render();
  m_pCurrentSprite->m_bAdditive = false;
}

void ZAVMinigameSimonsaysHarp::OnIngredientClicked(int32_t, ui::UIWidget* widget) {
  // A click is refused while the previous one still glows, so clicks come at most every 0.5 s.
  if (!AcceptsClick() || m_ClickTimer > 0.0f) return;
  const int32_t i = IndexOf(widget);
  if (i < 0) {
    LOG_ERROR << "ingredient clicked not found";
    return;
  }
  m_Input.push_back(i);
  m_ClickedIndex = i;
  m_ClickTimer = 0.5f;
  ShowImage(i, true);
  // Sequence values are 1-based, so ingredient index i plays the note numbered i + 1, the same
  // note its preview played.
  minigame::PlayKindSound(minigame::NoteName(m_NoteRoot, i + 1));
  if (!m_pSubmitButton) CheckSolution(false);
}

void ZAVMinigameSimonsaysHarp::OnWrong() {
  ZAVMinigameSimonsays::OnWrong();
  // Holds the base update for 0.5 s, which also delays the wrong-answer countdown that OnWrong
  // started.
  m_WrongPause = 0.5f;
}

void ZAVMinigameSimonsaysHarp::Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) {
  ZAVMinigameSimonsays::Render(topLeft, bottomRight);
  if (m_Pause > 0.0f) return;
  const bool valid = m_ClickedIndex >= 0 && m_ClickedIndex < static_cast<int32_t>(m_Ingredients.size());
  // The glow is skipped during the wrong pause so the red tint below is shown alone.
  if (valid && m_ClickTimer > 0.0f && m_WrongPause <= 0.0f) {
    ui::UIWidget* w = m_Ingredients[m_ClickedIndex];
    w->SetAdditive(true);
    if (m_bHighlightEnabled) {
      w->Render(false);
      w->Render(false);
    }
    w->SetAdditive(false);
  }
  if (valid && m_WrongPause > 0.0f) {
    ui::UIWidget* w = m_Ingredients[m_ClickedIndex];
    // Draws the clicked widget once more with a red tint, then restores white so its normal
    // drawing is unaffected.
    w->SetColor(1.0f, 0.25f, 0.25f, 1.0f);
    w->Render(false);
    w->SetAdditive(false);
    w->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  }
}
