/*
 * Runs the three counting games on the shared counting base. Each constructor reads its tuning
 * constants and sets the first round's size and the target, which is the start size plus the most
 * rounds. InitUI collects hot spot positions and widgets from the panel. NewRound builds a round
 * and starts its preview, and PreviewTick and NextPreviewItem walk the items one at a time until
 * the phase turns to input. Clicks reach OnHotSpotClicked and then ApplyClick. Chimes are panel
 * widgets with their own release handler and can call Lua functions named in the panel. Goblin
 * doors are one shared sprite drawn behind a slit whose width animates each update. Mushrooms pop
 * up scaled and faded in.
 */
#include "minigame/count_game_variants.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/script_constants.h"
#include "foundation/write_lua.h"
#include "minigame/simon_says_kinds.h"
#include "minigame/zav_minigame_world.h"
#include "ui/ui_widget.h"

using minigame::FindKindWidget;
using minigame::NoteName;
using minigame::PlayKindSound;

namespace {

// The constant is cast to an integer, which truncates toward zero, so 3.9 gives 3. `def` is passed
// through as the constant's default.
int32_t Tuning(const char* name, float def) { return static_cast<int32_t>(script::GetConstant(name, def)); }

void CreatePicture(ui::UISprite& sprite, const std::string& image) {
  // The sprite is created at the origin with scale 1. Callers place it later through m_Pos before
  // each draw.
  sprite.Create(image, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
}

// The panel's widgets "<prefix>1", "<prefix>2", ... up to the first number missing, which is
// logged.
std::vector<ui::UIWidget*> Numbered(ui::UIWidget* panel, const std::string& prefix) {
  std::vector<ui::UIWidget*> out;
  // A null panel gives an empty list, because the loop condition fails at once. Otherwise the
  // first missing number ends the list, so a gap hides every widget after it.
  for (int n = 1; panel; ++n) {
    ui::UIWidget* w = FindKindWidget(panel, prefix + std::to_string(n));
    if (!w) break;
    out.push_back(w);
  }
  return out;
}

// Adapts the UI callback signature to the member. `receiver` is the chimes game that InitUI
// registered with SetEventHandler.
void ChimeReleased(void* receiver, int32_t event, ui::UIWidget* widget) {
  static_cast<ZAVMinigameCountChimes*>(receiver)->OnChimeClicked(event, widget);
}

// Draws a widget's off-state picture over it additively in a colour.
void GlowWidget(ui::UIWidget* w, uint32_t color) {
  // This is the widget's own state image, not a copy. That is why the additive flag and the tint
  // are reset afterwards: otherwise the widget's own drawing would stay additive and tinted.
  ui::UISprite& s = w->GetStateImage(0);
  s.SetPlacement(w->GetPosition(), w->GetSize(), w->GetRotation(), color);
  s.m_bAdditive = true;
  s.Render();
  s.m_bAdditive = false;
  s.m_Color = 0xFFFFFFFFu;
}

}  // namespace

// ------------------------------------------------------------------------------------ chimes

ZAVMinigameCountChimes::ZAVMinigameCountChimes(ZAVMinigameWorld* world, const std::string&, int32_t number)
    : ZAVMinigameCountBase(world, "ct009", number) {
  // The target is the start size plus the most rounds. With the defaults, 3 + 3 = 6, so rounds of
  // 3, 4 and 5 chimes are played and the game ends when the size reaches 6.
  m_MaxRounds = Tuning("COUNT_CHIMES_MAX_ROUNDS", 3.0f);
  m_StartNumber = Tuning("COUNT_CHIMES_STARTING_NUMBER", 3.0f);
  m_Count = m_StartNumber;
  m_Target = m_StartNumber + m_MaxRounds;
  script::GetConstant("COUNT_CHIMES_PREVIEWTIME", 1.0f);  // read, but each chime shows 1 s
  m_ItemTime = 1.0f;
  m_WrongDelay = script::GetConstant("COUNT_CHIMES_WRONG_ANSWER_DELAY", 1.0f);
  m_CorrectDelay = script::GetConstant("COUNT_CHIMES_CORRECT_ANSWER_DELAY", 1.0f);
  // While this is above zero, Update skips the base update and RenderRound draws nothing.
  m_StartDelay = script::GetConstant("COUNT_CHIMES_START_DELAY", 1.0f);
}

ZAVMinigameCountChimes::~ZAVMinigameCountChimes() {
  // The panel outlives the game: its handlers must not point here.
  for (ui::UIWidget* w : m_Chimes)
    if (w->m_Handlers[ui::EVENT_LMB_RELEASE].receiver == this)
      w->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{});
}

void ZAVMinigameCountChimes::InitUI() {
  // m_HotSpots is filled in the same order as m_Chimes, so hot spot h and m_Chimes[h] are the same
  // widget. RenderRound and OnChimeClicked depend on this.
  if (ui::UIWidget* spots = FindKindWidget(m_pPanel, "hot_spot_panel")) spots->GetChildren(m_Chimes);
  for (ui::UIWidget* w : m_Chimes) {
    m_HotSpots.push_back(w->GetPosition());
    w->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &ChimeReleased);
  }
  if (ui::UIWidget* lights = FindKindWidget(m_pPanel, "lights_panel")) lights->GetChildren(m_Lights);
  InitTextBubbles();
  // Supplies m_NoteRoot, which NoteName combines with a note number for every strike sound.
  TakeNoteRoot();
  // Optional: a panel without it plays the same, unannounced.
  if (ui::UIWidget* host = m_pPanel ? m_pPanel->GetWidgetByName("round_scripts") : nullptr) {
    std::vector<ui::UIWidget*> children;
    host->GetChildren(children);
    for (ui::UIWidget* w : children) {
      // The child's source text is kept as a Lua function name, keyed by the child's name. Each
      // child is hidden so that it never draws.
      m_RoundScripts[w->GetName()] = w->GetSourceText();
      w->SetIsVisible(false);
    }
    host->SetIsVisible(false);
  }
}

void ZAVMinigameCountChimes::Tell(const std::string& moment, const std::string& args) const {
  const auto it = m_RoundScripts.find(moment);
  // A moment with no entry, or with an empty name, calls nothing.
  if (it == m_RoundScripts.end() || it->second.empty()) return;
  const std::string& fn = it->second;
  // The call is wrapped in an `if` so an undefined global is skipped instead of raising an error.
  // For example, "turn" mapped to OnTurn with args "4" runs `if OnTurn then OnTurn(4) end`.
  console::Console::GetInstance().Do("if " + fn + " then " + fn + "(" + args + ") end");
}

void ZAVMinigameCountChimes::TellLit() {
  // m_PreviewIndex is -1 once the turn begins, and a hot spot may lie past the chimes. In either
  // case nothing is told.
  if (m_PreviewIndex < 0 || m_PreviewIndex >= static_cast<int32_t>(m_Items.size())) return;
  const int32_t h = m_Items[m_PreviewIndex].hotSpot;
  if (h < 0 || h >= static_cast<int32_t>(m_Chimes.size())) return;
  // The place is counted from 1. For example, the third chime of a four-chime round passes its
  // escaped, quoted name, then 3, then 4.
  Tell("lit", "'" + WriteLua::Escape(m_Chimes[h]->GetName()) + "', " + std::to_string(m_PreviewIndex + 1) + ", " +
                  std::to_string(m_Count));
}

void ZAVMinigameCountChimes::NewRound() {
  // Once the size has reached the target, no further round is built.
  if (m_Count >= m_Target) return;
  ShowRoundBubble();
  BuildRound();
  // Each round opens with its chimes lit one after another, then the player's turn.
  m_bFadingIn = true;
  m_ItemAlpha = 0.0f;
  m_Phase = PHASE_PREVIEW;
  // Reset so that the next PreviewTick reports the first lit chime.
  m_bFirstLitTold = false;
  Tell("order", std::to_string(m_Count));
}

void ZAVMinigameCountChimes::Update(float dt) {
  // Everything pauses under a text bubble, so the start delay and the base timers do not run
  // behind the round's bubble.
  if (m_pWorld && m_pWorld->IsTextBubbleVisible()) return;
  if (m_StartDelay > 0.0f) {
    // Clamped at zero so that the `> 0` tests in RenderRound and IsShowingOrder turn over exactly
    // when the delay ends.
    m_StartDelay = std::max(m_StartDelay - dt, 0.0f);
    return;
  }
  ZAVMinigameCountBase::Update(dt);
}

void ZAVMinigameCountChimes::PreviewTick(float dt) {
  // The first chime lights as the order's clock starts (after the start delay and the bubble).
  if (!m_bFirstLitTold) {
    m_bFirstLitTold = true;
    TellLit();
  }
  // Each chime stays lit until its timer runs down. With m_ItemTime 1 s, that is about one second
  // of updates per chime.
  if (m_ItemTimer > 0.0f) m_ItemTimer -= dt;
  else NextPreviewItem();
}

void ZAVMinigameCountChimes::NextPreviewItem() {
  // With a count of 4, the index climbs from 0 to 3. At 3 (count - 1) the else branch ends the
  // preview.
  if (m_PreviewIndex < m_Count - 1) {
    ++m_PreviewIndex;
    m_ItemAlpha = 0.0f;
    m_ItemTimer = m_ItemTime;
    m_bFadingIn = true;
    TellLit();
  } else {
    // The chimes lit one after another go dark for the player's turn: no chime shows the order
    // then but the ones struck.
    m_PreviewIndex = -1;
    m_Phase = PHASE_INPUT;
    Tell("turn", std::to_string(m_Count));
  }
}

void ZAVMinigameCountChimes::Render(const math::Vec2&, const math::Vec2&) {
  // The base Render is not called here. Nothing is drawn by this game once it is solved.
  if (!m_bSolved) RenderRound();
}

void ZAVMinigameCountChimes::RenderRound() {
  if (m_StartDelay > 0.0f) return;
  for (size_t h = 0; h < m_Chimes.size(); ++h) {
    const int32_t i = FindItemOfHotSpot(static_cast<int32_t>(h));
    if (i < 0) continue;
    // Every item up to the preview index glows red, so the order builds up: at index 2, items 0, 1
    // and 2 are lit.
    if (m_PreviewIndex >= i) GlowWidget(m_Chimes[h], 0xFFFF0000u);
    // A struck chime gets a grey additive pass. During the preview it may also have its red pass.
    if (m_Items[i].clicked) GlowWidget(m_Chimes[h], 0xFF7D7D7Du);
  }
}

void ZAVMinigameCountChimes::OnChimeClicked(int32_t, ui::UIWidget* widget) {
  if (!AcceptsStrike()) {
    // Struck while the order shows, between rounds or in a round's bubble: let go by, and said.
    if (m_Phase != PHASE_IDLE && !m_bSolved && widget) Tell("early", "'" + WriteLua::Escape(widget->GetName()) + "'");
    return;
  }
  // A chime with no item in the round, or a widget that is not a chime, falls through to -1 and
  // counts as wrong.
  for (size_t h = 0; h < m_Chimes.size(); ++h) {
    if (m_Chimes[h] != widget) continue;
    const int32_t i = FindItemOfHotSpot(static_cast<int32_t>(h));
    if (i >= 0) {
      OnHotSpotClicked(i);
      return;
    }
  }
  OnHotSpotClicked(-1);
}

void ZAVMinigameCountChimes::OnHotSpotClicked(int32_t item) {
  // The check is repeated because OnHotSpotClicked is virtual and can be reached without
  // OnChimeClicked.
  if (!AcceptsStrike()) return;
  if (item < 0) {
    OnWrong();
    return;
  }
  // Striking a chime that is already struck is ignored. It is neither right nor wrong.
  if (m_Items[item].clicked) return;
  // The note is order % 7 + 1, so order 3 plays note 4 and order 7 wraps to note 1.
  PlayKindSound(NoteName(m_NoteRoot, m_Items[item].order % 7 + 1));
  ApplyClick(item);
}

void ZAVMinigameCountChimes::OnWrong() {
  // Replaces the base handling without calling it. The wait is left to the base's phase stepping
  // in StepRound.
  m_Phase = PHASE_WRONG_DELAY;
  m_WrongTimer = m_WrongDelay;
}

void ZAVMinigameCountChimes::OnCorrect() {
  m_Phase = PHASE_CORRECT_DELAY;
  m_CorrectTimer = m_CorrectDelay;
}

// ------------------------------------------------------------------------------------ goblin

ZAVMinigameCountGoblin::ZAVMinigameCountGoblin(ZAVMinigameWorld* world, const std::string&, int32_t number)
    : ZAVMinigameCountBase(world, "ct014a", number) {
  m_MaxRounds = Tuning("COUNT_GOBLIN_MAX_ROUNDS", 8.0f);
  m_StartNumber = Tuning("COUNT_GOBLIN_STARTING_DOORS", 1.0f);
  m_Count = m_StartNumber;
  // With the defaults, 1 + 8 = 9, so door rounds run from 1 to 8 doors.
  m_Target = m_StartNumber + m_MaxRounds;
  script::GetConstant("COUNT_GOBLIN_PREVIEWTIME", 2.0f);  // read, but each door shows 1 s
  m_ItemTime = 1.0f;
  m_WrongDelay = script::GetConstant("COUNT_GOBLIN_WRONG_ANSWER_DELAY", 2.0f);
  m_CorrectDelay = script::GetConstant("COUNT_GOBLIN_CORRECT_ANSWER_DELAY", 2.0f);
  m_StartDelay = script::GetConstant("COUNT_GOBLIN_START_DELAY", 1.0f);
}

ZAVMinigameCountGoblin::~ZAVMinigameCountGoblin() {
  // InitUI and AnimateLights move and shrink these panel widgets. The lights go back to their rest
  // x, and the slit cover goes back to its full width.
  for (ui::UIWidget* light : m_Lights) light->SetPositionRelativeToParent(math::Vec2(m_LightsMinX, light->GetPosition().y));
  if (m_pSlitCover) m_pSlitCover->SetSize(math::Vec2(m_SlitFullWidth, m_pSlitCover->GetSize().y));
}

void ZAVMinigameCountGoblin::InitUI() {
  if (ui::UIWidget* lights = FindKindWidget(m_pPanel, "lights_panel")) lights->GetChildren(m_Lights);
  if (!m_Lights.empty()) {
    // Every light slides between the first light's x and 0.04 to its right, so all the lights
    // share that rest position.
    m_LightsMinX = m_Lights.front()->GetPosition().x;
    m_LightsMaxX = m_LightsMinX + 0.04f;
  }
  if (ui::UIWidget* spots = FindKindWidget(m_pPanel, "hot_spot_panel")) {
    std::vector<ui::UIWidget*> children;
    spots->GetChildren(children);
    for (ui::UIWidget* w : children) {
      m_HotSpots.push_back(w->GetPosition());
      // The hot spot widgets are only position markers. The doors are drawn by m_Door at these
      // positions.
      w->SetIsVisible(false);
    }
  }
  CreatePicture(m_LitDoor, "ct014a_minidoor_003");
  m_pSlitCover = FindKindWidget(m_pPanel, "slit_cover");
  if (m_pSlitCover) {
    m_SlitFullWidth = m_pSlitCover->GetSize().x;
    // The cover starts at zero width. NewRound aims it at the full width that was stored just
    // before.
    m_SlitWidth = 0.0f;
    m_pSlitCover->SetSize(math::Vec2(0.0f, m_pSlitCover->GetSize().y));
  }
  m_pSadEye = FindKindWidget(m_pPanel, "sad_eye");
  m_pHappyEye = FindKindWidget(m_pPanel, "happy_eye");
  // Both eyes stay hidden until a wrong or a right answer shows one of them.
  ShowEyes(false, false);
  InitTextBubbles();
  TakeNoteRoot();
}

void ZAVMinigameCountGoblin::ShowEyes(bool sad, bool happy) {
  if (m_pSadEye) m_pSadEye->SetIsVisible(sad);
  if (m_pHappyEye) m_pHappyEye->SetIsVisible(happy);
}

void ZAVMinigameCountGoblin::StartLevel() {
  // RenderRound draws this sprite at every hot spot, so it must exist before the first round.
  CreatePicture(m_Door, "ct014a_minidoor_001");
  NewRound();
}

void ZAVMinigameCountGoblin::NewRound() {
  if (m_Count >= m_Target) return;
  ShowRoundBubble();
  BuildRound();
  m_PreviewIndex = 0;
  m_Phase = PHASE_IDLE;  // the preview waits for the slit
  m_SlitState = SLIT_OPENING;
  m_SlitTarget = m_SlitFullWidth;
  m_ItemTimer = m_ItemTime;
  // The first door of the new order is expected next.
  m_Expected = 1;
  // Reset so that RenderRound plays the first door's note once, when that door first shows lit.
  m_bFirstNotePlayed = false;
}

void ZAVMinigameCountGoblin::Update(float dt) {
  // Unlike chimes, the base update runs even while a text bubble shows.
  ZAVMinigameBase::Update(dt);
  if (m_pWorld && m_pWorld->IsTextBubbleVisible()) return;
  if (m_StartDelay > 0.0f) {
    m_StartDelay -= dt;
    if (m_StartDelay < 0.0f) {
      m_StartDelay = 0.0f;
      // The slit is aimed open again when the start delay expires.
      m_SlitTarget = m_SlitFullWidth;
    }
    return;
  }
  AnimateLights();
  // Neither the round nor the slit advances while the game is closing.
  if (m_bClosing) return;
  StepRound(dt);
  if (!m_pSlitCover) return;
  // Per update, not per second: the slit follows the frame rate.
  const float step = script::GetConstant("GOBLIN_COUNT_SLIT_SPEED", 1.0f) * 0.001f;
  // The width is clamped at the target, so the equality tests below and in PreviewTick can hold.
  // For example, speed 1 with a full width of 0.2 takes 200 updates to open.
  if (m_SlitWidth < m_SlitTarget) m_SlitWidth = std::min(m_SlitWidth + step, m_SlitTarget);
  else if (m_SlitWidth > m_SlitTarget) m_SlitWidth = std::max(m_SlitWidth - step, m_SlitTarget);
  // Only the opening slit starts the preview. Reaching zero width while closing is handled by
  // NextPreviewItem.
  if (m_SlitState == SLIT_OPENING && m_SlitWidth == m_SlitTarget) {
    m_Phase = PHASE_PREVIEW;
    m_SlitState = SLIT_OPEN;
    ShowEyes(false, false);
  }
  m_pSlitCover->SetSize(math::Vec2(m_SlitWidth, m_pSlitCover->GetSize().y));
}

void ZAVMinigameCountGoblin::AnimateLights() {
  for (size_t i = 0; i < m_Lights.size(); ++i) {
    math::Vec2 pos = m_Lights[i]->GetPosition();
    // Lights below m_Round - 1 slide out. With m_Round 3, lights 0 and 1 move right and the rest
    // move back.
    if (static_cast<int32_t>(i) < m_Round - 1) {
      if (pos.x < m_LightsMaxX) pos.x = std::min(pos.x + 0.001f, m_LightsMaxX);
    } else if (pos.x > m_LightsMinX) {
      pos.x = std::max(pos.x - 0.001f, m_LightsMinX);
    }
    m_Lights[i]->SetPositionRelativeToParent(pos);
  }
}

void ZAVMinigameCountGoblin::PreviewTick(float dt) {
  // The preview holds while the slit is still moving, whether it is opening or closing.
  if (m_SlitWidth != m_SlitTarget) return;
  if (m_ItemTimer > 0.0f) m_ItemTimer -= dt;
  else NextPreviewItem();
}

void ZAVMinigameCountGoblin::NextPreviewItem() {
  // There are three stages: step through the doors, then start closing the slit, then start the
  // player's turn once the slit is shut.
  if (m_PreviewIndex < m_Count - 1) {
    ++m_PreviewIndex;
    m_ItemAlpha = 0.0f;
    m_ItemTimer = m_ItemTime;
    m_bFadingIn = true;
    // The note is index % 6 + 1. It matches the click note (order - 1) % 6 + 1 because order is
    // index + 1: index 6 and order 7 both play note 1. The first door's note is played by
    // RenderRound instead.
    PlayKindSound(NoteName(m_NoteRoot, m_PreviewIndex % 6 + 1));
  } else if (m_SlitTarget != 0.0f) {
    m_SlitTarget = 0.0f;  // the slit closes
  } else if (m_SlitWidth == m_SlitTarget) {
    m_Phase = PHASE_INPUT;
  }
}

void ZAVMinigameCountGoblin::Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) {
  // The panel is drawn first so the doors lie on top of it.
  ZAVMinigameBase::Render(topLeft, bottomRight);
  RenderRound();
}

void ZAVMinigameCountGoblin::RenderRound() {
  for (size_t h = 0; h < m_HotSpots.size(); ++h) {
    m_Door.m_Pos = m_HotSpots[h];
    if (m_StartDelay > 0.0f) {
      // During the start delay every door is drawn twice additively and carries no round state.
      m_Door.m_bAdditive = true;
      m_Door.Render();
      m_Door.Render();
      m_Door.m_bAdditive = false;
      continue;
    }
    const int32_t i = FindItemOfHotSpot(static_cast<int32_t>(h));
    // A door with no item in the round is drawn plainly.
    if (i < 0) {
      m_Door.Render();
      continue;
    }
    bool hidden = false;
    if (m_PreviewIndex >= i) {
      // Only the current door lights, and only while the slit is fully open in the preview. The
      // first door's note sounds on its first lit draw.
      if (m_SlitWidth == m_SlitFullWidth && m_PreviewIndex == i && m_Phase == PHASE_PREVIEW) {
        m_LitDoor.m_Pos = m_HotSpots[h];
        m_LitDoor.Render();
        if (!m_bFirstNotePlayed) {
          PlayKindSound(NoteName(m_NoteRoot, m_PreviewIndex % 7 + 1));
          m_bFirstNotePlayed = true;
        }
      }
      // Doors already reached by the preview are left undrawn during the preview and the player's
      // turn.
      hidden = m_Phase == PHASE_PREVIEW || m_Phase == PHASE_INPUT;
      m_Door.m_Color = 0xFFFFFFFFu;
    }
    // A clicked door gets an additive pass. It also gets a plain pass unless it is hidden above.
    if (m_Items[i].clicked) {
      m_Door.m_bAdditive = true;
      m_Door.Render();
    }
    if (!hidden) m_Door.Render();
    m_Door.m_bAdditive = false;
  }
}

void ZAVMinigameCountGoblin::OnMouseDown(int32_t, const math::Vec2& position) {
  for (size_t h = 0; h < m_HotSpots.size(); ++h) {
    m_Door.m_Pos = m_HotSpots[h];
    // The one shared sprite is moved to each hot spot, and the first spot containing the point
    // wins. An empty spot yields -1.
    if (m_Door.Contains(position)) {
      OnHotSpotClicked(FindItemOfHotSpot(static_cast<int32_t>(h)));
      return;
    }
  }
}

void ZAVMinigameCountGoblin::OnHotSpotClicked(int32_t item) {
  // Outside the input phase, on -1, or on a door already clicked, nothing happens. Unlike chimes,
  // an empty spot is not counted as wrong.
  if (m_Phase != PHASE_INPUT || item < 0 || m_Items[item].clicked) return;
  PlayKindSound(NoteName(m_NoteRoot, (m_Items[item].order - 1) % 6 + 1));
  ApplyClick(item);
}

void ZAVMinigameCountGoblin::OnWrong() {
  // The base handling comes first, then the sad eye shows.
  ZAVMinigameCountBase::OnWrong();
  ShowEyes(true, false);
}

void ZAVMinigameCountGoblin::OnCorrect() {
  ZAVMinigameCountBase::OnCorrect();
  ShowEyes(false, true);
}

// ---------------------------------------------------------------------------------- mushroom

ZAVMinigameCountMushroom::ZAVMinigameCountMushroom(ZAVMinigameWorld* world, const std::string& kind, int32_t number)
    : ZAVMinigameCountBase(world, kind, number) {
  m_MaxRounds = Tuning("COUNT_MAX_ROUNDS", 6.0f);
  m_StartNumber = Tuning("COUNT_STARTING_MUSHROOMS", 1.0f);
  m_Count = m_StartNumber;
  m_Target = m_StartNumber + m_MaxRounds;
  // Unlike the other kinds, the preview constant is used here as the per-item hold time.
  m_ItemTime = script::GetConstant("COUNT_PREVIEWTIME", 2.0f);
  m_WrongDelay = script::GetConstant("COUNT_WRONG_ANSWER_DELAY", 2.0f);
  m_CorrectDelay = script::GetConstant("COUNT_CORRECT_ANSWER_DELAY", 2.0f);
  m_ScaleSpeed = script::GetConstant("COUNT_MUSHROOM_SCALE_SPEED", 1.0f);
  m_PopSize = script::GetConstant("COUNT_MUSHROOM_POP_SIZE", 1.3f);
}

void ZAVMinigameCountMushroom::InitUI() {
  for (ui::UIWidget* w : Numbered(m_pPanel, "hot_spot")) {
    m_HotSpots.push_back(w->GetPosition());
    w->SetIsVisible(false);
  }
  m_Lights = Numbered(m_pPanel, "light");
  ui::UIWidget* normal = FindKindWidget(m_pPanel, "normal_image");
  ui::UIWidget* highlight = FindKindWidget(m_pPanel, "highlight_image");
  if (normal) normal->SetIsVisible(false);
  if (highlight) highlight->SetIsVisible(false);
  // The picture names come from the hidden template widgets when they exist, otherwise from fixed
  // defaults.
  CreatePicture(m_NormalMushroom, normal ? normal->GetStateImage(0).GetImageName() : "ct008a_mushroom_001");
  CreatePicture(m_HighlightMushroom, highlight ? highlight->GetStateImage(0).GetImageName() : "ct008a_mushroom_002");
  CreatePicture(m_WrongIcon, "ct008a_wrong_001");
  // The normal picture's size serves both as the hit box in OnMouseDown and as the centring offset
  // in RenderRound.
  m_MushroomSize = m_NormalMushroom.m_Size;
}

void ZAVMinigameCountMushroom::UpdateLights() {
  for (size_t i = 0; i < m_Lights.size(); ++i)
    m_Lights[i]->SetIsVisible(static_cast<int32_t>(i) < m_Count - m_StartNumber);
}

void ZAVMinigameCountMushroom::NewRound() {
  // Runs before the target check, so the last light still shows once the game is won.
  UpdateLights();
  if (m_Count >= m_Target) return;
  BuildRound();
  m_ItemTimer = m_ItemTime;
  m_PreviewIndex = 0;
  m_Phase = PHASE_PREVIEW;
  m_ItemAlpha = 0.0f;
  m_PopScale = 0.0f;
  m_PopTarget = m_PopSize;
  m_bFadingIn = true;
  m_Expected = 1;
  PlayKindSound("subgame_match_deal_soft");
}

void ZAVMinigameCountMushroom::PreviewTick(float dt) {
  bool popped = false;
  // The scale overshoots: it grows to m_PopSize, the target then drops to 1, and it shrinks back.
  // `popped` stays true while the scale is moving.
  if (m_PopScale > m_PopTarget) {
    m_PopScale = std::max(m_PopScale - m_ScaleSpeed * dt, m_PopTarget);
    popped = true;
  } else if (m_PopScale < m_PopTarget) {
    m_PopScale += m_ScaleSpeed * dt;
    if (m_PopScale >= m_PopTarget) {
      m_PopScale = m_PopTarget;
      m_PopTarget = 1.0f;
    }
    popped = true;
  }
  if (m_bFadingIn) {
    if (m_ItemAlpha < 255.0f) {
      // The fade runs at 512 per second, so going from 0 to 255 takes about half a second.
      m_ItemAlpha = std::min(m_ItemAlpha + 512.0f * dt, 255.0f);
      return;
    }
    // The hold timer only runs once the fade is complete.
    if (m_ItemTimer > 0.0f) {
      m_ItemTimer -= dt;
      return;
    }
  }
  // The next mushroom waits for both the pop and the hold. With speed 1 and pop 1.3, that is 1.3 s
  // of growth plus 0.3 s of shrinking, against 0.5 s of fade plus the 2 s hold, so about 2.5 s per
  // mushroom.
  if (!popped) NextPreviewItem();
}

void ZAVMinigameCountMushroom::NextPreviewItem() {
  if (m_PreviewIndex < m_Count - 1) {
    PlayKindSound("subgame_match_deal_soft");
    ++m_PreviewIndex;
    m_ItemAlpha = 0.0f;
    m_ItemTimer = m_ItemTime;
    m_PopScale = 0.0f;
    m_PopTarget = m_PopSize;
    m_bFadingIn = true;
  } else {
    m_Phase = PHASE_INPUT;
  }
}

void ZAVMinigameCountMushroom::RenderRound() {
  // Items up to the preview index are drawn. NextPreviewItem leaves the index at count - 1 for the
  // turn, so every item shows then.
  const int32_t last = std::min(m_PreviewIndex, static_cast<int32_t>(m_Items.size()) - 1);
  for (int32_t i = 0; i <= last; ++i) {
    const CountItem& item = m_Items[i];
    // A clicked mushroom is drawn highlighted at its top-left with a plain Render, not scaled.
    if (item.clicked) {
      m_HighlightMushroom.m_Pos = item.position;
      m_HighlightMushroom.Render();
      continue;
    }
    // The sprite is placed at the item's centre and drawn with RenderRotated, so the pop scales
    // about the centre.
    m_NormalMushroom.m_Pos = item.position + m_MushroomSize * 0.5f;
    if (i == m_PreviewIndex) {
      m_NormalMushroom.m_Size = m_MushroomSize * m_PopScale;
      // The fade goes in the top byte of the colour: alpha 128 gives 0x80FFFFFF.
      m_NormalMushroom.m_Color = (static_cast<uint32_t>(m_ItemAlpha) << 24) | 0x00FFFFFFu;
    } else {
      m_NormalMushroom.m_Size = m_MushroomSize;
      m_NormalMushroom.m_Color = 0xFFFFFFFFu;
    }
    m_NormalMushroom.RenderRotated();
  }
  // The shared sprite is restored to full size and colour after the loop.
  m_NormalMushroom.m_Size = m_MushroomSize;
  m_NormalMushroom.m_Color = 0xFFFFFFFFu;
}

void ZAVMinigameCountMushroom::Render(const math::Vec2&, const math::Vec2&) {
  RenderRound();
  // The cross is drawn only during the wrong delay, at the spot set by the wrong click.
  if (m_Phase == PHASE_WRONG_DELAY) m_WrongIcon.RenderRotated();
}

void ZAVMinigameCountMushroom::OnMouseDown(int32_t, const math::Vec2& position) {
  for (size_t i = 0; i < m_Items.size(); ++i) {
    const math::Vec2& p = m_Items[i].position;
    // The hit box is open at the top-left and closed at the bottom-right. The first item in round
    // order wins.
    if (p.x < position.x && position.x <= p.x + m_MushroomSize.x && p.y < position.y &&
        position.y <= p.y + m_MushroomSize.y) {
      OnHotSpotClicked(static_cast<int32_t>(i));
      return;
    }
  }
}

void ZAVMinigameCountMushroom::OnHotSpotClicked(int32_t item) {
  if (m_Phase != PHASE_INPUT || item < 0 || m_Items[item].clicked) return;
  PlayKindSound("subgame_piece_soft");
  // The order is checked here so that a wrong click can place the cross. Only right clicks reach
  // ApplyClick.
  if (m_Items[item].order == m_Expected) {
    ApplyClick(item);
    return;
  }
  OnWrong();
  m_WrongIcon.m_Pos = m_Items[item].position + math::Vec2(0.051f, 0.09f);
}
