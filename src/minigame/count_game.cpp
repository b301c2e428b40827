/*
 * A counting minigame: the hot spots are the panel's hidden child widgets, and each round places
 * m_Count items on distinct hot spots, numbered 1 up. After a preview the player clicks them in
 * that order; a wrong click goes back a round after a delay, a finished round goes forward after
 * another. The game is solved once the count reaches the start number plus m_MaxRounds. Lua
 * reaches the game that was constructed last through GetCountGame.
 */
#include "minigame/count_game.h"

#include "foundation/log.h"
#include "foundation/random.h"
#include "minigame/simon_says_kinds.h"
#include "minigame/zav_minigame_world.h"
#include "platform/lua/bind.h"
#include "ui/ui_widget.h"

namespace {
// Random picks tried before the free hot spots are searched in order.
constexpr int kPickTries = 64;

// The game constructed last; a destructor clears it only while it still points to that game, so
// destroying an older game keeps a newer one's registration.
ZAVMinigameCountBase* s_pCurrent = nullptr;
ZAVMinigameCountBase* GetCountGame() { return s_pCurrent; }
}  // namespace

ZAVMinigameCountBase::ZAVMinigameCountBase(ZAVMinigameWorld* world, const std::string& panelName, int32_t number)
    : ZAVMinigameBase(world, panelName, number) {
  s_pCurrent = this;
}

ZAVMinigameCountBase::~ZAVMinigameCountBase() {
  InvalidateWeakRefs();
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

void ZAVMinigameCountBase::RegisterLuaBindings(lua_State* L) {
  if (!L) return;
  lua::Class<ZAVMinigameCountBase>(L, "CountGame")
      .Method("IsShowingOrder", &ZAVMinigameCountBase::IsShowingOrder)
      .Method("IsFadedIn", +[](ZAVMinigameCountBase* game) { return game->IsFadedIn(); });
  lua::Def(L, "GetCountGame", &GetCountGame);
}

void ZAVMinigameCountBase::InitUI() {
  if (ui::UIWidget* spots = minigame::FindKindWidget(m_pPanel, "hot_spot_panel")) {
    std::vector<ui::UIWidget*> children;
    spots->GetChildren(children);
    for (ui::UIWidget* w : children) {
      // Each hot spot is the position of one child of "hot_spot_panel"; the widgets themselves
      // stay hidden.
      m_HotSpots.push_back(w->GetPosition());
      w->SetIsVisible(false);
    }
  }
  InitTextBubbles();
}

void ZAVMinigameCountBase::InitTextBubbles() {
  if (ui::UIWidget* host = minigame::FindKindWidget(m_pPanel, "text_bubbles")) host->GetChildren(m_TextBubbles);
  for (ui::UIWidget* b : m_TextBubbles) b->SetIsVisible(false);
}

void ZAVMinigameCountBase::TakeNoteRoot() {
  if (ui::UIWidget* root = minigame::FindKindWidget(m_pPanel, "note_sound_root_name")) {
    root->SetIsVisible(false);
    m_NoteRoot = root->GetText();
  }
}

void ZAVMinigameCountBase::StartLevel() {
  // Example: start number 3 and 4 rounds give rounds of 3, 4, 5 and 6 items, and the game is
  // solved once the count reaches 7.
  m_Count = m_StartNumber;
  m_Target = m_StartNumber + m_MaxRounds;
  NewRound();
}

void ZAVMinigameCountBase::ShowRoundBubble() {
  // Nothing shows for a round not above m_HighestBubble; round 2 shows the child named
  // "text_bubble_2".
  if (m_HighestBubble >= m_Round || !m_pWorld) return;
  std::string portrait;
  if (ui::UIWidget* w = m_pPanel ? m_pPanel->GetWidgetByName("portrait") : nullptr) portrait = w->GetText();
  const std::string name = "text_bubble_" + std::to_string(m_Round);
  for (ui::UIWidget* b : m_TextBubbles)
    if (b->GetName() == name) m_pWorld->ShowTextBubble(b->GetPosition().x, b->GetPosition().y, b->GetText(), portrait, 2.5f);
}

void ZAVMinigameCountBase::BuildRound() {
  m_Items.clear();
  for (int32_t order = 1; order <= m_Count; ++order) {
    const int32_t h = PickFreeHotSpot();
    // A round stops short when no hot spot is free, so it may hold fewer than m_Count items.
    if (h < 0) break;
    CountItem item;
    item.position = m_HotSpots[h];
    item.order = order;
    item.hotSpot = h;
    m_Items.push_back(item);
  }
  m_PreviewIndex = 0;
  m_ItemTimer = m_ItemTime;
  m_Expected = 1;
}

int32_t ZAVMinigameCountBase::PickFreeHotSpot() {
  const int32_t n = static_cast<int32_t>(m_HotSpots.size());
  if (n == 0) {
    LOG_ERROR << "No hot spot for a round of " << m_Count << " in " << m_UIName;
    return -1;
  }
  // Up to 64 random picks, then a scan from the first hot spot; -1 only when every hot spot holds
  // an item, and that is logged each time.
  for (int i = 0; i < kPickTries; ++i) {
    const int32_t h = math::Random::GetInstance().RandInt(0, n - 1);
    if (FindItemOfHotSpot(h) < 0) return h;
  }
  for (int32_t h = 0; h < n; ++h)
    if (FindItemOfHotSpot(h) < 0) return h;
  LOG_ERROR << "No free hot spot for a round of " << m_Count << " in " << m_UIName;
  return -1;
}

int32_t ZAVMinigameCountBase::FindItemOfHotSpot(int32_t hotSpot) const {
  for (size_t i = 0; i < m_Items.size(); ++i)
    if (m_Items[i].hotSpot == hotSpot) return static_cast<int32_t>(i);
  return -1;
}

void ZAVMinigameCountBase::Update(float dt) {
  ZAVMinigameBase::Update(dt);
  StepRound(dt);
}

void ZAVMinigameCountBase::StepRound(float dt) {
  if (m_bClosing) return;
  switch (m_Phase) {
    case PHASE_PREVIEW: PreviewTick(dt); break;
    case PHASE_WRONG_DELAY: TickWrongDelay(dt); break;
    case PHASE_CORRECT_DELAY: TickCorrectDelay(dt); break;
    default: break;
  }
  // Checked after the phase tick on every frame until the game is solved.
  if (m_Count >= m_Target && !m_bSolved) OnSolved();
}

void ZAVMinigameCountBase::Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) {
  RenderRound();
  ZAVMinigameBase::Render(topLeft, bottomRight);
}

void ZAVMinigameCountBase::OnHotSpotClicked(int32_t item) {
  if (m_Phase != PHASE_INPUT) return;
  // A negative item, a click that hit no item, counts as wrong.
  if (item < 0) {
    OnWrong();
    return;
  }
  ApplyClick(item);
}

void ZAVMinigameCountBase::ApplyClick(int32_t item) {
  // Out-of-range or already clicked items are ignored without a penalty.
  if (item < 0 || item >= static_cast<int32_t>(m_Items.size()) || m_Items[item].clicked) return;
  CountItem& it = m_Items[item];
  if (it.order != m_Expected) {
    OnWrong();
    return;
  }
  ++m_Expected;
  it.clicked = true;
  // A round short of hot spots ends with its last item.
  if (m_Expected > static_cast<int32_t>(m_Items.size())) OnCorrect();
}

void ZAVMinigameCountBase::OnWrong() {
  m_Phase = PHASE_WRONG_DELAY;
  m_WrongTimer = m_WrongDelay;
  minigame::PlayKindSound("subgame_sequence_wrong");
}

void ZAVMinigameCountBase::OnCorrect() {
  m_Phase = PHASE_CORRECT_DELAY;
  m_CorrectTimer = m_CorrectDelay;
  minigame::PlayKindSound("subgame_sequence_correct");
}

void ZAVMinigameCountBase::TickWrongDelay(float dt) {
  m_WrongTimer -= dt;
  if (m_WrongTimer > 0.0f) return;
  m_HighestBubble = std::max(m_HighestBubble, m_Round);
  // At round 1 the same round and count are played again.
  if (m_Round > 1) {
    --m_Round;
    --m_Count;
  }
  NewRound();
}

void ZAVMinigameCountBase::TickCorrectDelay(float dt) {
  m_CorrectTimer -= dt;
  if (m_CorrectTimer > 0.0f) return;
  m_HighestBubble = m_Round;
  ++m_Count;
  ++m_Round;
  NewRound();
  // Set after NewRound so that a finished game stays idle whatever phase NewRound left; StepRound
  // then calls OnSolved.
  if (m_Count >= m_Target) m_Phase = PHASE_IDLE;
}
