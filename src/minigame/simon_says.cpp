/*
 * Runs a memory-sequence minigame as a state machine. StartLevel waits two seconds, then
 * NewSequence draws random ingredient numbers and enters the preview, where PreviewTick and
 * DrawPreviewItem fade each item in and out at the centre while lighting its widget, and
 * AdvancePreview hands over to the input turn. Clicks arrive through a static trampoline, append
 * 0-based indices to m_Input and are checked against the 1-based m_Sequence after each click. A
 * wrong or complete answer enters a timed delay whose tick either redraws a sequence of the same
 * length or lengthens it, until the round limit calls OnSolved. Clicked ingredients become falling
 * sprites, moved and drawn every frame whatever the state.
 */
#include "minigame/simon_says.h"

#include <algorithm>
#include <string>

#include "foundation/log.h"
#include "foundation/random.h"
#include "foundation/script_constants.h"
#include "minigame/simon_says_kinds.h"
#include "minigame/zav_animation.h"
#include "minigame/zav_minigame_world.h"
#include "ui/ui_movers.h"
#include "ui/ui_sprite.h"
#include "ui/ui_widget.h"

using minigame::FindKindWidget;
using minigame::PlayKindSound;

namespace {

// Event trampoline: the receiver is the game registered in InitUI, so the release reaches that
// instance's virtual OnIngredientClicked, and a derived game gets its own handling.
void IngredientReleased(void* receiver, int32_t event, ui::UIWidget* widget) {
  static_cast<ZAVMinigameSimonsays*>(receiver)->OnIngredientClicked(event, widget);
}

// A picture of a widget's off-state image with the whole texture.
std::unique_ptr<ui::UISprite> OffStatePicture(ui::UIWidget* widget) {
  // Uses state 0's image over the full 0..1 texture range, so the copy looks like the widget in
  // its off state and can be drawn and moved on its own.
  auto sprite = std::make_unique<ui::UISprite>();
  sprite->Create(widget->GetStateImage(0).GetImageName(), math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  return sprite;
}

void Show(ui::UIWidget* widget, bool shown) {
  if (widget) widget->SetIsVisible(shown);
}

}  // namespace

// Length starts at startCount and grows by one per solved round; the three timings come from
// script constants, with 1 s preview and 2 s delays when a constant is absent.
ZAVMinigameSimonsays::ZAVMinigameSimonsays(ZAVMinigameWorld* world, const std::string& param, int32_t number,
                                           int32_t maxRounds, int32_t startCount)
    : ZAVMinigameBase(world, param, number),
      m_Length(startCount),
      m_StartCount(startCount),
      m_MaxRounds(maxRounds) {
  m_PreviewTime = script::GetConstant("COOKING_PREVIEWTIME", 1.0f);
  m_WrongDelay = script::GetConstant("COOKING_WRONG_ANSWER_DELAY", 2.0f);
  m_CorrectDelay = script::GetConstant("COOKING_CORRECT_ANSWER_DELAY", 2.0f);
}

// Only handlers that still name this game are cleared, so a handler another owner set on the same
// widget is left alone.
ZAVMinigameSimonsays::~ZAVMinigameSimonsays() {
  // The panel may outlive the game: its handlers must not point here.
  for (ui::UIWidget* w : m_Ingredients)
    if (w->m_Handlers[ui::EVENT_LMB_RELEASE].receiver == this)
      w->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{});
  // Turn fades still waiting in the world's list let go of widgets the panel takes with it.
  if (m_pWorld) {
    // Fades queued by InitUI and FadeTurns keep these widget pointers and may still be running
    // when the game goes.
    m_pWorld->GetAnimations().DetachWidget(m_pPlayerTurn);
    m_pWorld->GetAnimations().DetachWidget(m_pPreviewTurn);
  }
}

void ZAVMinigameSimonsays::InitUI() {
  // Each lookup may return null (FindKindWidget logs it); every later use checks the pointer
  // before touching it.
  ui::UIWidget* ingredients = FindKindWidget(m_pPanel, "ingredients_panel");
  ui::UIWidget* unbottled = FindKindWidget(m_pPanel, "ingredients_unbottled_panel");
  ui::UIWidget* bubbles = FindKindWidget(m_pPanel, "bubbles_panel");
  ui::UIWidget* turns = FindKindWidget(m_pPanel, "turn_indicator_panel");
  if (turns) {
    m_pPlayerTurn = FindKindWidget(turns, "player_turn");
    m_pPreviewTurn = FindKindWidget(turns, "preview_turn");
  }
  m_pCorrectAnswer = FindKindWidget(m_pPanel, "correct_answer");
  m_pWrongAnswer = FindKindWidget(m_pPanel, "wrong_answer");
  Show(m_pCorrectAnswer, false);
  Show(m_pWrongAnswer, false);
  // The text of this hidden widget is the prefix of the note sound names built by NoteName.
  if (ui::UIWidget* root = FindKindWidget(m_pPanel, "note_sound_root_name")) {
    root->SetIsVisible(false);
    m_NoteRoot = root->GetText();
  }
  // The player indicator starts fully transparent and the preview one opaque, matching the preview
  // that runs first.
  if (m_pPlayerTurn) m_pPlayerTurn->SetColor(1.0f, 1.0f, 1.0f, 0.0f);
  if (m_pPreviewTurn) m_pPreviewTurn->SetColor(1.0f, 1.0f, 1.0f, 1.0f);

  if (ingredients) {
    std::vector<ui::UIWidget*> children;
    ingredients->GetChildren(children);
    // Widgets are found by the names ingredient_1..ingredient_N, N being the child count; a
    // missing name is skipped, so list order follows the number, not the child order, and a
    // click's index is that position.
    for (size_t n = 1; n <= children.size(); ++n)
      if (ui::UIWidget* w = ingredients->GetWidgetByName("ingredient_" + std::to_string(n))) m_Ingredients.push_back(w);
  }
  for (ui::UIWidget* w : m_Ingredients) {
    // m_IngredientSprites is filled in the same loop so its index k always pairs with
    // m_Ingredients[k], which DrawPreviewItem relies on.
    w->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &IngredientReleased);
    m_IngredientSprites.push_back(OffStatePicture(w));
  }
  if (unbottled) {
    std::vector<ui::UIWidget*> children;
    unbottled->GetChildren(children);
    for (ui::UIWidget* child : children) {
      // Unbottled pictures are kept in child order and hidden; OnIngredientClicked takes the one
      // at the clicked ingredient's index.
      m_UnbottledSprites.push_back(OffStatePicture(child));
      child->SetIsVisible(false);
    }
  }
  if (bubbles) bubbles->GetChildren(m_Bubbles);
  // Fades the preview indicator from 0 to 1 over 0.5 s for the first preview.
  if (m_pWorld) m_pWorld->GetAnimations().Add(new ZAVAnimationUIFade(0.5f, 0.0f, 1.0f, m_pPreviewTurn, true));
  m_pSequenceStart = FindKindWidget(m_pPanel, "sequence_start");
  m_pSequenceEnd = FindKindWidget(m_pPanel, "sequence_end");
  Show(m_pSequenceStart, false);
  Show(m_pSequenceEnd, false);
  for (ui::UIWidget* b : m_Bubbles) b->SetIsVisible(false);
}

void ZAVMinigameSimonsays::StartLevel() {
  // Two seconds pass before the first sequence; a level whose completed panel already shows goes
  // straight to idle and never starts one.
  m_State = STATE_START_DELAY;
  m_StartDelay = 2.0f;
  if (m_pCompletedPanel && m_pCompletedPanel->GetIsVisible()) m_State = STATE_IDLE;
}

void ZAVMinigameSimonsays::Update(float dt) {
  // The base update and the falling pictures run every frame, even while closing or paused.
  ZAVMinigameBase::Update(dt);
  UpdateFallingIngredients(dt);
  if (m_bClosing) return;
  // m_Pause, set to 1 s by NewSequence, freezes the state machine; Render also skips the preview
  // and base drawing meanwhile.
  if (m_Pause > 0.0f) {
    m_Pause -= dt;
    return;
  }
  switch (m_State) {
    case STATE_START_DELAY:
      // The >= 0 check keeps this branch from firing twice: once the delay runs out, NewSequence
      // moves the state to preview.
      if (m_StartDelay >= 0.0f) {
        m_StartDelay -= dt;
        if (m_StartDelay <= 0.0f) NewSequence();
      }
      break;
    case STATE_PREVIEW: PreviewTick(dt); break;
    case STATE_WRONG_DELAY: TickWrongDelay(dt); break;
    case STATE_CORRECT_DELAY: TickCorrectDelay(dt); break;
    default: break;
  }
}

void ZAVMinigameSimonsays::Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) {
  DrawFallingIngredients();
  if (m_Pause > 0.0f) return;
  if (m_State == STATE_PREVIEW) DrawPreviewItem();
  ZAVMinigameBase::Render(topLeft, bottomRight);
}

void ZAVMinigameSimonsays::NewSequence() {
  ClearSequence();
  // Values are drawn in 1..kinds, 1-based, so CheckSolution and DrawPreviewItem subtract one to
  // get the widget index.
  const int32_t kinds = static_cast<int32_t>(m_Ingredients.size());
  // Without ingredients there is nothing to show or click: the sequence stays empty.
  if (kinds > 0)
    for (int32_t i = 0; i < m_Length; ++i) m_Sequence.push_back(math::Random::GetInstance().RandInt(1, kinds));
  // The preview restarts at item 0, fading in from transparent and holding for m_PreviewTime once
  // opaque.
  m_PreviewIndex = 0;
  m_State = STATE_PREVIEW;
  m_HoldTimer = m_PreviewTime;
  m_PreviewAlpha = 0.0f;
  m_bFadingIn = true;
  // Runs after TickCorrectDelay has raised m_Round, so the bubbles already count the round just
  // won.
  UpdateBubbles();
  m_Pause = 1.0f;
}

void ZAVMinigameSimonsays::PreviewTick(float dt) {
  // m_pCurrentSprite is only set by DrawPreviewItem, so the preview does not advance until an item
  // has been drawn once.
  if (!m_pCurrentSprite) return;
  // Centres the picture horizontally about 0.5 using its width.
  m_PreviewPos.x = 0.5f - m_pCurrentSprite->m_Size.x * 0.5f;
  if (m_bFadingIn) {
    if (m_PreviewAlpha < 255.0f) {
      // Fades in at 512 per second, so going from 0 to 255 takes about 0.5 s; the hold timer only
      // starts once fully opaque.
      m_PreviewAlpha = std::min(m_PreviewAlpha + 512.0f * dt, 255.0f);
    } else {
      m_HoldTimer -= dt;
      if (m_HoldTimer <= 0.0f) m_bFadingIn = false;
    }
    // When the hold ends in this tick, the code falls through and starts the fade-out at once.
    if (m_bFadingIn) return;
  }
  if (m_PreviewAlpha > 0.0f) {
    // Fading out at 2048 per second takes about 0.125 s from 255, and reaching 0 moves on to the
    // next item.
    m_PreviewAlpha -= 2048.0f * dt;
    if (m_PreviewAlpha <= 0.0f) {
      m_PreviewAlpha = 0.0f;
      AdvancePreview();
    }
  }
}

void ZAVMinigameSimonsays::AdvancePreview() {
  // Advances while items remain: with m_Length 3, indices 0, 1 and 2 are shown and the call after
  // index 2 starts the input turn.
  if (m_PreviewIndex + 1 < m_Length) {
    m_HoldTimer = m_PreviewTime;
    ++m_PreviewIndex;
    m_bFadingIn = true;
    if (m_PreviewIndex < static_cast<int32_t>(m_Sequence.size()))
      PlayKindSound(minigame::NoteName(m_NoteRoot, m_Sequence[m_PreviewIndex]));
    return;
  }
  m_State = STATE_INPUT;
  // Player indicator fades in and the preview indicator out as clicks become possible.
  FadeTurns(true);
}

void ZAVMinigameSimonsays::FadeTurns(bool playerTurn) {
  if (!m_pWorld) return;
  // playerTurn true fades the player indicator 0 to 1 and the preview one 1 to 0; false does the
  // reverse.
  const float from = playerTurn ? 0.0f : 1.0f;
  m_pWorld->GetAnimations().Add(new ZAVAnimationUIFade(0.5f, from, 1.0f - from, m_pPlayerTurn, true));
  m_pWorld->GetAnimations().Add(new ZAVAnimationUIFade(0.5f, 1.0f - from, from, m_pPreviewTurn, true));
}

void ZAVMinigameSimonsays::DrawPreviewItem() {
  if (m_PreviewIndex < 0 || m_PreviewIndex >= static_cast<int32_t>(m_Sequence.size())) return;
  // Sequence values are 1-based, so value 3 selects m_IngredientSprites[2] and m_Ingredients[2].
  const int32_t k = m_Sequence[m_PreviewIndex] - 1;
  if (k < 0 || k >= static_cast<int32_t>(m_IngredientSprites.size())) return;
  ui::UISprite* sprite = m_IngredientSprites[k].get();
  m_pCurrentSprite = sprite;
  sprite->m_Pos = m_PreviewPos;
  // Alpha goes into the top byte of the colour: alpha 255 gives 0xFF, and 0 makes the picture
  // invisible.
  sprite->m_Color = (static_cast<uint32_t>(m_PreviewAlpha) << 24) | 0x7D7D7Du;
  sprite->Render();
  if (ui::UIWidget* w = m_Ingredients[k]) {
    // The same sprite is drawn twice additively at the widget's own position to brighten the
    // ingredient in place while the large picture is shown.
    sprite->m_Pos = w->GetPosition();
    sprite->m_bAdditive = true;
    sprite->Render();
    sprite->Render();
    sprite->m_bAdditive = false;
  }
  // Restores opaque white so the shared sprite carries no preview tint into other draws.
  sprite->m_Color = 0xFFFFFFFFu;
}

bool ZAVMinigameSimonsays::AcceptsClick() const {
  if (m_pWorld && m_pWorld->IsTextBubbleVisible()) return false;
  // The length cap stops input past the sequence length, at most one click per sequence item.
  return m_State == STATE_INPUT && static_cast<int32_t>(m_Input.size()) < m_Length;
}

int32_t ZAVMinigameSimonsays::IndexOf(const ui::UIWidget* widget) const {
  for (size_t i = 0; i < m_Ingredients.size(); ++i)
    if (m_Ingredients[i] == widget) return static_cast<int32_t>(i);
  return -1;
}

void ZAVMinigameSimonsays::OnIngredientClicked(int32_t, ui::UIWidget* widget) {
  if (!AcceptsClick()) return;
  const int32_t i = IndexOf(widget);
  // A widget not in m_Ingredients is logged and ignored, and nothing is appended.
  if (i < 0) {
    LOG_ERROR << "ingredient clicked not found";
    return;
  }
  // A falling picture is only made when an unbottled sprite exists at that index; the click counts
  // either way.
  if (i < static_cast<int32_t>(m_UnbottledSprites.size())) {
    FallingIngredient f;
    f.picture = m_UnbottledSprites[i].get();
    // Spin is +100 degrees per second on the right half and -100 on the left; x velocity heads
    // toward the centre: a widget at x 0.8 gets -0.3.
    f.spin = widget->GetPosition().x > 0.5f ? 100.0f : -100.0f;
    f.position = widget->GetPosition();
    f.velocity = math::Vec2(0.5f - widget->GetPosition().x, 0.6f);
    m_Falling.push_back(f);
  }
  m_Input.push_back(i);
  // Without a submit button each click is checked at once; with one, checking is left to the
  // caller of CheckSolution.
  if (!m_pSubmitButton) CheckSolution(false);
}

bool ZAVMinigameSimonsays::CheckSolution(bool silent) {
  m_bLastCheck = true;
  for (size_t k = 0; k < m_Input.size(); ++k)
    if (k >= m_Sequence.size() || m_Input[k] != m_Sequence[k] - 1) m_bLastCheck = false;
  if (silent) return m_bLastCheck;
  // A correct but partial input does nothing, waiting for more clicks; only a full correct answer
  // calls OnCorrect.
  if (!m_bLastCheck) OnWrong();
  else if (m_Input.size() == m_Sequence.size()) OnCorrect();
  return m_bLastCheck;
}

void ZAVMinigameSimonsays::OnWrong() {
  // The wrong feedback is faded in over 0.5 s only when a world exists, but the sound always
  // plays.
  m_WrongTimer = m_WrongDelay;
  m_State = STATE_WRONG_DELAY;
  if (m_pWorld) {
    FadeTurns(false);
    if (m_pWrongAnswer) {
      ui::AddUIPartFadeNoScript(m_pWrongAnswer, 0.5f, 0.5f, 0.0f, 1.0f, "");
      m_pWrongAnswer->SetIsVisible(true);
    }
  }
  PlayKindSound("subgame_sequence_wrong");
}

void ZAVMinigameSimonsays::OnCorrect() {
  // The state change stops AcceptsClick from taking more clicks while the delay runs.
  m_CorrectTimer = m_CorrectDelay;
  m_State = STATE_CORRECT_DELAY;
  FadeTurns(false);
  if (m_pCorrectAnswer) {
    ui::AddUIPartFadeNoScript(m_pCorrectAnswer, 0.5f, 0.5f, 0.0f, 1.0f, "");
    m_pCorrectAnswer->SetIsVisible(true);
  }
  PlayKindSound("subgame_sequence_correct");
}

void ZAVMinigameSimonsays::TickWrongDelay(float dt) {
  m_WrongTimer -= dt;
  if (m_WrongTimer > 0.0f) return;
  if (m_pWrongAnswer) ui::AddUIPartFadeNoScript(m_pWrongAnswer, 0.5f, 0.5f, 1.0f, 0.0f, "");
  // A wrong answer keeps m_Length, so the new sequence is as long as the failed one.
  NewSequence();
}

void ZAVMinigameSimonsays::TickCorrectDelay(float dt) {
  m_CorrectTimer -= dt;
  if (m_CorrectTimer > 0.0f) return;
  ++m_Length;
  ++m_Round;
  if (m_pCorrectAnswer) ui::AddUIPartFadeNoScript(m_pCorrectAnswer, 0.5f, 0.5f, 1.0f, 0.0f, "");
  // The last length is m_StartCount + m_MaxRounds - 1: start 1 with 5 rounds ends after solving
  // length 5, when m_Length becomes 6.
  if (m_Length > m_MaxRounds + m_StartCount - 1) {
    m_State = STATE_IDLE;
    OnSolved();
  } else {
    NewSequence();
  }
}

void ZAVMinigameSimonsays::UpdateFallingIngredients(float dt) {
  // Moves each picture by its screen-fraction velocity and spins it, independent of game state.
  for (FallingIngredient& f : m_Falling) {
    f.position += f.velocity * dt;
    f.angle += f.spin * dt;
    // The sound plays once, the first frame the picture crosses y 0.8.
    if (!f.sounded && f.position.y > 0.8f) {
      f.sounded = true;
      PlayKindSound("subgame_switch_bubble");
    }
  }
}

void ZAVMinigameSimonsays::DrawFallingIngredients() {
  for (FallingIngredient& f : m_Falling) {
    // Each falling item points at a shared unbottled sprite, so position and rotation are set just
    // before drawing and rotation is reset afterwards.
    f.picture->m_Pos = f.position;
    f.picture->m_Rotation = f.angle;
    f.picture->RenderRotated();
    f.picture->m_Rotation = 0.0f;
  }
}

void ZAVMinigameSimonsays::UpdateBubbles() {
  // Bubble i shows when i < m_Round - 1: round 1 shows none, round 3 shows bubbles 0 and 1.
  for (size_t i = 0; i < m_Bubbles.size(); ++i) m_Bubbles[i]->SetIsVisible(static_cast<int32_t>(i) < m_Round - 1);
}

void ZAVMinigameSimonsays::ClearSequence() {
  // Both lists are cleared together so a new sequence never meets old clicks.
  m_Input.clear();
  m_Sequence.clear();
}
