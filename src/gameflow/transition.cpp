/*
 * Draws and sequences the effects that cover the screen between game states. TransitionManager
 * keeps named factories and builds a pair of one kind: an out-effect and a reversed in-effect.
 * Each Update advances only the out-effect; when it finishes, the manager asks GameFlowManager for
 * the target state and hands over to the in-effect. Each effect runs a main counter, then a short
 * hold counter, and only then fires its end script and callback. Linked widgets start a random
 * transition when released.
 */
#include "gameflow/transition.h"

#include <cmath>

#include "foundation/console.h"
#include "foundation/crt_rand.h"
#include "foundation/log.h"
#include "gameflow/game_flow_manager.h"
#include "graphics/graphics.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace gameflow {

namespace {

template <class T>
GameTransition* Create(const std::string& name) {
  return new T(name);
}

constexpr float kIrisStep = 0.20258065f;  // 6.28 / 31
constexpr float kIrisRadius = 0.85f;

// Unbinds texture unit 0 so the quads show only their vertex colour; nothing is drawn without a
// Graphics instance or with an empty list.
void DrawList(const ScreenVertex* vertices, int32_t count) {
  Graphics* g = Graphics::GetInstance();
  if (!g || count <= 0) return;
  g->BindTexture(0, nullptr);
  g->DrawVertices(vertices, count, Graphics::TriangleList);
}

void DrawFade(const GameTransition& effect) {
  // Alpha follows the reverse-aware progress, e.g. progress 0.5 gives 127; the mask keeps the
  // value to one byte.
  const uint32_t alpha = static_cast<uint32_t>(static_cast<int32_t>(effect.GetProgress() * 255.0f)) & 0xFFu;
  ScreenVertex* v = GetScratchVertices();
  const int32_t n = BuildQuad(v, effect.GetColour(alpha), math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f),
                              math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
  DrawList(v, n);
}

}  // namespace

// ------------------------------------------------------------------ effects

GameTransition::GameTransition(const std::string& name, float duration)
    : m_Main(duration), m_Hold(0.1f), m_Name(name) {}

GameTransition::~GameTransition() = default;

void GameTransition::Render() {}

// Once the hold counter has run out this returns at once, so the end script and callback run only
// in the single update where the hold counter first drops below zero.
void GameTransition::Update(float dt) {
  if (m_Hold.GetRemaining() < 0.0f) return;
  m_Main.Advance(dt);
  // The hold counter, 0.1 from the constructor, starts only after the main counter is below zero,
  // pausing briefly before the end actions.
  if (!(m_Main.GetRemaining() < 0.0f)) return;
  m_Hold.Advance(dt);
  if (!(m_Hold.GetRemaining() < 0.0f)) return;
  if (!m_EndScript.empty()) console::Console::GetInstance().Do(m_EndScript);
  if (m_EndCallback.IsSet()) m_EndCallback(this);
}

float GameTransition::GetProgress() const {
  const float x = m_Main.GetProgress();
  // In-effects have m_bReverse set, so their progress falls from 1 to 0 while the raw counter
  // rises.
  return m_bReverse ? 1.0f - x : x;
}

uint32_t GameTransition::GetColour(uint32_t alpha) const {
  // Alpha goes in the top byte and the three colour bytes below it in order, e.g. alpha 0xFF with
  // colour {255,0,0} gives 0xFFFF0000.
  return (alpha << 24) | (uint32_t(m_Colour[0]) << 16) | (uint32_t(m_Colour[1]) << 8) | uint32_t(m_Colour[2]);
}

void GameTransitionFade::Render() { DrawFade(*this); }

void GameTransitionFadeWhite::Render() { DrawFade(*this); }

// Uses raw progress x: the out-effect grows a band from the left edge to width x; the in-effect's
// band starts at x and runs past the right edge, uncovering the screen from the left.
void GameTransitionRoll::Render() {
  const float x = GetRawProgress();
  ScreenVertex* v = GetScratchVertices();
  const uint32_t colour = GetColour(0xFF);
  int32_t n;
  if (!m_bReverse)
    n = BuildQuad(v, colour, math::Vec2(0.0f, 0.0f), math::Vec2(x, 1.0f), math::Vec2(0.0f, 0.0f),
                  math::Vec2(1.0f, 1.0f));
  else
    n = BuildQuad(v, colour, math::Vec2(x, 0.0f), math::Vec2(1.0f, 1.0f), math::Vec2(0.0f, 0.0f),
                  math::Vec2(1.0f, 1.0f));
  DrawList(v, n);
}

void GameTransitionIris::Render() {
  // The ring runs from inner out to kIrisRadius around the screen centre; at progress 1 inner is 0
  // and the disc of radius 0.85 reaches beyond the corners, about 0.71 from the centre.
  const float inner = kIrisRadius * (1.0f - GetProgress());
  const uint32_t colour = GetColour(0xFF);
  const uint32_t colours[4] = {colour, colour, colour, colour};
  auto at = [](float radius, float angle) {
    return math::Vec2(0.5f + radius * std::cos(angle), 0.5f + radius * std::sin(angle));
  };
  ScreenVertex* v = GetScratchVertices();
  int32_t n = 0;
  for (int32_t i = 0; i < 32; ++i) {
    const float a0 = static_cast<float>(i) * kIrisStep;
    const float a1 = static_cast<float>(i + 1) * kIrisStep;
    const math::Vec2 corners[4] = {at(kIrisRadius, a1), at(kIrisRadius, a0), at(inner, a1), at(inner, a0)};
    n += BuildRectQuad(v + n, nullptr, corners, colours);
  }
  DrawList(v, n);
}

void GameTransitionGrid::Render() {
  const uint32_t colour = GetColour(0xFF);
  const math::Vec2 size(1.0f / 60.0f + ScreenMetrics.InvWidth, 1.0f / 40.0f + ScreenMetrics.InvHeight);
  ScreenVertex* v = GetScratchVertices();
  int32_t n = 0;
  for (int32_t c = 0; c < kColumns; ++c) {
    for (int32_t r = 0; r < kRows; ++r) {
      if (!IsCellCovered(c, r)) continue;
      const math::Vec2 pos(static_cast<float>(c) / 60.0f, static_cast<float>(r) / 40.0f);
      n += BuildQuad(v + n, colour, pos, size, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
      // Flushes the batch once 19994 vertices are written and refills the scratch buffer from its
      // start, so a full grid takes several draw calls.
      if (n >= 19994) {
        DrawList(v, n);
        n = 0;
      }
    }
  }
  DrawList(v, n);
}

bool GameTransitionGrid::IsCellCovered(int32_t column, int32_t row) const {
  // A diagonal edge: at progress 0.5 the edge is 50, so cell (30,20) is covered and (31,20) is
  // not; column + row is at most 98, so progress 1 covers every cell.
  const int32_t edge = static_cast<int32_t>(100.0f * GetRawProgress());
  return m_bReverse ? column + row >= edge : column + row <= edge;
}

bool GameTransitionCircle::IsCellCovered(int32_t column, int32_t row) const {
  // Distance from cell (30,20); sqrt(1300) is the distance to corner cell (0,0), the farthest
  // cell, so at raw progress 1 every cell is within the radius.
  const float dx = static_cast<float>(30 - column);
  const float dy = static_cast<float>(20 - row);
  const float d = std::sqrt(dx * dx + dy * dy);
  const float radius = GetRawProgress() * std::sqrt(1300.0f);
  return m_bReverse ? d >= radius : d <= radius;
}

bool GameTransitionXWipe::IsCellCovered(int32_t column, int32_t row) const {
  // Bands of four rows alternate direction: in rows 0..3 v = 60 - column, so covering starts at
  // the right; in rows 4..7 it starts at the left. At raw progress 1 the edge is 60 and every
  // column is covered.
  const int32_t v = ((row / 4) % 2 == 0) ? 60 - column : column;
  const float edge = 60.0f * GetRawProgress();
  return m_bReverse ? static_cast<float>(v) >= edge : static_cast<float>(v) <= edge;
}

// ------------------------------------------------------------------ manager

class TransitionManager::LinkWatch : public ui::WidgetListener {
 public:
  explicit LinkWatch(TransitionManager& manager) : m_Manager(manager) {}
  void OnWidgetDeleted(ui::UIWidget* widget) override { m_Manager.ForgetWidget(widget); }

 private:
  TransitionManager& m_Manager;
};

TransitionManager::TransitionManager() {
  RegisterTransition("xwipe", &Create<GameTransitionXWipe>);
  RegisterTransition("circle", &Create<GameTransitionCircle>);
  RegisterTransition("grid", &Create<GameTransitionGrid>);
  RegisterTransition("roll", &Create<GameTransitionRoll>);
  RegisterTransition("iris", &Create<GameTransitionIris>);
  RegisterTransition("fade", &Create<GameTransitionFade>);
  RegisterTransition("fadewhite", &Create<GameTransitionFadeWhite>);
}

TransitionManager::~TransitionManager() {
  delete m_pOut;
  delete m_pIn;
  for (GameTransition* t : m_Retired) delete t;
  m_pLinkWatch.reset();
  for (WidgetLink* link : m_Links) delete link;
}

bool TransitionManager::RegisterTransition(const std::string& name, CreateFn create) {
  if (m_Kinds.Find(name)) {
    LOG_WARNING << "already created a transition " << name;
    return false;
  }
  auto* creator = new TransitionCreator{create, name};
  m_Kinds.Add(name, creator);
  return true;
}

void TransitionManager::CreateTransition(const std::string& name, GameTransition*& outEffect,
                                         GameTransition*& inEffect) {
  TransitionCreator* creator = nullptr;
  if (name.empty()) {
    // A fixed order of the kinds, so that one seed always picks the same kind.
    const std::vector<TransitionCreator*> kinds = m_Kinds.SortedItems();
    // With seven kinds and CrtRand() returning 10, index 3 of the sorted list is picked; the
    // effects then get the empty name.
    if (!kinds.empty()) creator = kinds[static_cast<size_t>(CrtRand()) % kinds.size()];
  } else {
    creator = m_Kinds.Find(name);
  }
  // From SetTransitionEffect the slots were just emptied, so an unknown name leaves no transition
  // running.
  if (!creator || !creator->m_pCreate) {
    LOG_WARNING << "Couldn't find transition " << name;
    return;
  }
  outEffect = creator->m_pCreate(name);
  inEffect = creator->m_pCreate(name);
  for (GameTransition* t : {outEffect, inEffect}) {
    t->m_pManager = this;
    for (int i = 0; i < 3; ++i) t->m_Colour[i] = m_Colour[i];
  }
  inEffect->m_bReverse = true;
}

void TransitionManager::DropPair() {
  // Empties each slot before freeing its effect, so the manager never holds a freed pointer.
  for (GameTransition** slot : {&m_pOut, &m_pIn}) {
    GameTransition* t = *slot;
    *slot = nullptr;
    if (!t) continue;
    // An effect whose end script asked for this waits until its update has returned.
    if (t == m_pUpdating) m_Retired.push_back(t);
    else delete t;
  }
}

void TransitionManager::SetTransitionEffect(const std::string& effect, const std::string& target,
                                            const std::string& endScript, const TransitionEndCallback& onEnd) {
  DropPair();
  CreateTransition(effect, m_pOut, m_pIn);
  // Only the out-effect gets the end script and callback, so they fire before the state switch in
  // Update.
  if (m_pOut) {
    m_pOut->m_EndScript = endScript;
    m_pOut->m_EndCallback = onEnd;
  }
  m_Target = target;
}

void TransitionManager::Update(float dt) {
  GameTransition*& slot = m_pOut ? m_pOut : m_pIn;
  GameTransition* effect = slot;
  if (!effect) return;
  const bool isOut = effect == m_pOut;
  m_pUpdating = effect;
  effect->Update(dt);
  m_pUpdating = nullptr;
  // The slots and m_Target are left as the replacing call set them.
  if (!m_Retired.empty()) {
    // Replaced from its own end script or callback: the new pair carries on.
    for (GameTransition* t : m_Retired) delete t;
    m_Retired.clear();
    return;
  }
  if (!effect->IsFinished()) return;
  // With target "menu", the finished out-effect is deleted and GoState("menu", 0) runs; the next
  // update drives the in-effect. A finished in-effect just empties its slot.
  delete effect;
  (isOut ? m_pOut : m_pIn) = nullptr;
  if (isOut && !m_Target.empty()) GameFlowManager::GetInstance().GoState(m_Target, 0.0f);
}

void TransitionManager::Render() {
  if (!IsRunning()) return;
  if (Graphics* g = Graphics::GetInstance()) g->SetDefaultRenderStates();
  if (m_pOut) m_pOut->Render();
  else m_pIn->Render();
}

TransitionManager::WidgetLink* TransitionManager::FindLink(const ui::UIWidget* widget) const {
  for (WidgetLink* link : m_Links)
    if (link->m_pWidget == widget) return link;
  return nullptr;
}

void TransitionManager::LinkWidget(ui::UIWidget* widget, const std::string& target, const std::string& text,
                                   const LinkActivateCallback& onActivate, const TransitionEndCallback& onEnd) {
  if (!widget) return;
  if (FindLink(widget)) {
    LOG_ERROR << "There's already a transition state registered for " << widget->GetName();
    return;
  }
  if (!m_pLinkWatch) m_pLinkWatch = std::make_unique<LinkWatch>(*this);
  m_Links.push_back(new WidgetLink{target, text, widget, onActivate, onEnd});
  widget->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &TransitionManager::OnLinkActivatedHandler);
}

void TransitionManager::ForgetWidget(const ui::UIWidget* widget) {
  for (auto it = m_Links.begin(); it != m_Links.end();) {
    if ((*it)->m_pWidget == widget) {
      delete *it;
      it = m_Links.erase(it);
    } else {
      ++it;
    }
  }
}

void TransitionManager::OnLinkActivatedHandler(void* manager, int32_t event, ui::UIWidget* widget) {
  if (manager) static_cast<TransitionManager*>(manager)->OnLinkActivated(event, widget);
}

void TransitionManager::OnLinkActivated(int32_t, ui::UIWidget* widget) {
  WidgetLink* link = FindLink(widget);
  if (!link) return;
  if (link->m_OnActivate.IsSet()) link->m_OnActivate(0);
  // Copied: the callbacks may change the links.
  const std::string target = link->m_Target;
  const TransitionEndCallback onEnd = link->m_OnEnd;
  // Starts a random-kind pair with no end script; the link's end callback goes to the out-effect.
  SetTransitionEffect("", target, "", onEnd);
}

}  // namespace gameflow
