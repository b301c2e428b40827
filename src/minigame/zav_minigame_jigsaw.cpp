/*
 * Turns each child of the "pieces_panel" widget into a loose sprite piece at a random spawn spot
 * and hides the slot until its piece is placed. Mouse down lifts the topmost piece under the
 * cursor and moves it to the end of m_Loose. Render makes the held piece follow the mouse. Mouse
 * up snaps it into its slot when it is close enough. Update calls OnSolved once m_Loose is empty.
 * The most recently built jigsaw is kept in s_pCurrent and reaches scripts through GetJigsaw.
 */
#include "minigame/zav_minigame_jigsaw.h"

#include <cmath>

#include "audio/audio_manager.h"
#include "foundation/log.h"
#include "foundation/mouse_manager.h"
#include "foundation/random.h"
#include "platform/lua/bind.h"
#include "ui/ui_widget.h"

namespace {
// The last jigsaw constructed; it is null again once that jigsaw is destroyed.
ZAVMinigameJigsaw* s_pCurrent = nullptr;

ZAVMinigameJigsaw* GetJigsaw() { return s_pCurrent; }

void Play(const char* sound) {
  if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->PlaySound(sound, true);
}

// Touching edges do not overlap.
bool Overlaps(const math::Vec2& aMin, const math::Vec2& aMax, const math::Vec2& bMin, const math::Vec2& bMax) {
  return math::RectsOverlap(aMin, aMax, bMin, bMax) && math::RectsOverlap(bMin, bMax, aMin, aMax);
}
}  // namespace

ZAVMinigameJigsaw::ZAVMinigameJigsaw(ZAVMinigameWorld* world, const std::string&, const std::string& panelName,
                                     int32_t number)
    : ZAVMinigameBase(world, panelName, number) {
  s_pCurrent = this;
}

ZAVMinigameJigsaw::~ZAVMinigameJigsaw() {
  // Done first, so script references kept through WeakTarget stop reaching this object before its
  // members are torn down.
  InvalidateWeakRefs();
  // A newer jigsaw may already have taken the slot; only clear it if it still points here.
  if (s_pCurrent == this) s_pCurrent = nullptr;
  m_Loose.clear();
}

void ZAVMinigameJigsaw::InitUI() {
  if (!m_pPanel) return;
  // While the completed panel shows, no pieces are built.
  if (m_pCompletedPanel && m_pCompletedPanel->GetIsVisible()) return;
  ui::UIWidget* pieces = m_pPanel->GetWidgetByName("pieces_panel");
  if (!pieces) LOG_WARNING << "Can't find widget pieces_panelin panel " << m_pPanel->GetName();
  ui::UIWidget* invalid = m_pPanel->GetWidgetByName("invalid_spawn_panel");
  if (!invalid) LOG_WARNING << "Can't find widget invalid_spawn_panelin panel " << m_pPanel->GetName();
  // Invalid spawn areas are gathered even when the pieces panel is missing.
  if (invalid) invalid->GetChildren(m_InvalidSpawnAreas);
  if (!pieces) return;
  // Piece i belongs to slot i, in the pieces panel's child order.
  pieces->GetChildren(m_Slots);
  for (size_t i = 0; i < m_Slots.size(); ++i) {
    auto piece = std::make_unique<Piece>();
    piece->slot = int32_t(i);
    piece->sprite.Create(m_Slots[i]->GetStateImage(0).GetImageName(), math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f),
                         false);
    piece->sprite.m_Pos = SpawnPosition(piece->sprite.m_Size);
    // Hidden until Place makes it visible again, so the slot shows the picture only once solved.
    m_Slots[i]->SetIsVisible(false);
    m_Loose.push_back(std::move(piece));
  }
}

math::Vec2 ZAVMinigameJigsaw::SpawnPosition(const math::Vec2& size) const {
  math::Random& random = math::Random::GetInstance();
  math::Vec2 pos;
  for (int32_t pass = 0; pass < kMaxSpawnPasses; ++pass) {
    // Both coordinates keep the piece inside the unit screen. The lower edge is then checked
    // against kSpawnBottom. For example, with size.y 0.2, y is drawn from [0, 0.8] but only
    // accepted when y is 0.55 or less.
    pos = math::Vec2(random.RandFloat(0.0f, 1.0f - size.x), random.RandFloat(0.0f, 1.0f - size.y));
    bool clear = pos.y + size.y <= kSpawnBottom;
    for (size_t i = 0; clear && i < m_InvalidSpawnAreas.size(); ++i) {
      const ui::UIWidget* area = m_InvalidSpawnAreas[i];
      clear = !Overlaps(pos, pos + size, area->GetPosition(), area->GetPosition() + area->GetSize());
    }
    if (clear) return pos;
  }
  LOG_WARNING << "No free spawn place for a jigsaw piece in panel " << (m_pPanel ? m_pPanel->GetName() : "");
  // After every pass fails, the last draw is kept and pulled up above the spawn line, even if it
  // overlaps an invalid area. For example, y 0.7 with size.y 0.2 becomes 0.55. fmax keeps y at 0
  // for pieces taller than kSpawnBottom.
  pos.y = std::fmax(0.0f, std::fmin(pos.y, kSpawnBottom - size.y));
  return pos;
}

void ZAVMinigameJigsaw::Update(float dt) {
  ZAVMinigameBase::Update(dt);
  // m_Loose empties when the last piece is placed by a drop or by Skip.
  if (!m_bClosing && m_Loose.empty() && !m_bSolved) OnSolved();
}

void ZAVMinigameJigsaw::Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) {
  // The held piece is moved here, each frame, rather than in OnMouseMove. It may go lower than the
  // spawn line, down to kDragBottom.
  if (m_Held >= 0 && size_t(m_Held) < m_Loose.size()) {
    ui::UISprite& s = m_Loose[size_t(m_Held)]->sprite;
    math::Vec2 pos = input::MouseManager::GetInstance().GetPosition() + m_GrabOffset;
    if (pos.x < 0.0f) pos.x = 0.0f;
    if (pos.y < 0.0f) pos.y = 0.0f;
    if (pos.x + s.m_Size.x > 1.0f) pos.x = 1.0f - s.m_Size.x;
    if (pos.y + s.m_Size.y > kDragBottom) pos.y = kDragBottom - s.m_Size.y;
    s.m_Pos = pos;
  }
  // Drawn in vector order, so later pieces cover earlier ones.
  for (const auto& piece : m_Loose) piece->sprite.Render();
  ZAVMinigameBase::Render(topLeft, bottomRight);
}

void ZAVMinigameJigsaw::OnMouseDown(int32_t, const math::Vec2& position) {
  // Scanned from the back so the click takes the piece drawn on top.
  for (size_t i = m_Loose.size(); i-- > 0;) {
    if (!m_Loose[i]->sprite.Contains(position)) continue;
    m_GrabOffset = m_Loose[i]->sprite.m_Pos - position;
    std::unique_ptr<Piece> piece = std::move(m_Loose[i]);
    m_Loose.erase(m_Loose.begin() + std::ptrdiff_t(i));
    // Moved to the end so it draws above the others; m_Held then indexes its new place.
    m_Loose.push_back(std::move(piece));
    m_Held = int32_t(m_Loose.size()) - 1;
    Play("subgame_match_one");
    return;
  }
}

void ZAVMinigameJigsaw::OnMouseUp(int32_t button, const math::Vec2& position) {
  ZAVMinigameBase::OnMouseUp(button, position);
  if (m_Held < 0 || size_t(m_Held) >= m_Loose.size()) {
    m_Held = -1;
    return;
  }
  const size_t held = size_t(m_Held);
  m_Held = -1;
  const Piece& piece = *m_Loose[held];
  // Compares the piece's top-left corner with the slot widget's position. For example, d = (0.01,
  // 0.015) gives about 0.018, which is within 0.02 and snaps.
  const math::Vec2 d = piece.sprite.m_Pos - m_Slots[size_t(piece.slot)]->GetPosition();
  if (std::sqrt(d.x * d.x + d.y * d.y) <= m_SnapDistance) {
    Place(held);
    Play("subgame_match_correct");
  } else {
    Play("subgame_part_drop_heavy");
  }
}

void ZAVMinigameJigsaw::Skip() {
  ZAVMinigameBase::Skip();
  m_Held = -1;
  // Walking backwards keeps the indices not yet visited valid while Place erases.
  for (size_t i = m_Loose.size(); i-- > 0;) Place(i);
}

void ZAVMinigameJigsaw::Place(size_t index) {
  m_Slots[size_t(m_Loose[index]->slot)]->SetIsVisible(true);
  m_Loose.erase(m_Loose.begin() + std::ptrdiff_t(index));
}

math::Vec2 ZAVMinigameJigsaw::GetLoosePiece(int32_t slot) const {
  for (const auto& piece : m_Loose)
    if (piece->slot == slot) return piece->sprite.m_Pos;
  // Also returned for slot numbers that have no piece.
  return math::Vec2(-1.0f, -1.0f);
}

ui::UIWidget* ZAVMinigameJigsaw::GetSlot(int32_t slot) const {
  return slot >= 0 && size_t(slot) < m_Slots.size() ? m_Slots[size_t(slot)] : nullptr;
}

void ZAVMinigameJigsaw::RegisterLuaBindings(lua_State* L) {
  if (!L) return;
  lua::Class<ZAVMinigameJigsaw>(L, "ZAVMinigameJigsaw")
      .Method("GetLoosePiece", &ZAVMinigameJigsaw::GetLoosePiece)
      .Method("GetSlot", &ZAVMinigameJigsaw::GetSlot);
  lua::Def(L, "GetJigsaw", &GetJigsaw);
}
