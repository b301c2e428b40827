/*
 * Draws tripeaks cards and drives their effects and shuffle animations. A card keeps face, back,
 * shadow and selection sprites, picks face or back by whether the table calls it free and face-up,
 * and queues each sprite on a batch when it has one. The effects object loads three effect sets
 * and keeps direct pointers for the trail and the score numbers. The shuffle parts advance a trail
 * timer, update the shared shuffle, then emit trail particles at the moving entry, and draw their
 * entries so the moving one is on top.
 */
#include <cstdio>

#include "graphics/sprite_batch.h"
#include "minigame/tripeaks_table.h"

// ---- card --------------------------------------------------------------------------------

ZAVTriTile::ZAVTriTile(const std::string& name, const std::string& backImage, int32_t value, int32_t suit)
    : TableTile(name, value), m_Suit(suit), m_BackImage(backImage) {
  // Whole-texture UVs for every card sprite.
  const math::Vec2 uv1(0.0f, 0.0f), uv2(1.0f, 1.0f);
  m_Back.Create(backImage, uv1, uv2, false);
  m_Shadow.Create("card_shadow", uv1, uv2, false);
  m_Selection.Create("card_selected", uv1, uv2, false);
  // Builds the face sprite, so a card is drawable as soon as it exists.
  SetValue(value);
}

std::string ZAVTriTile::FaceImage(int32_t suit, int32_t number) {
  // Suit 2 maps to "num", suit 3 to "star" and any other suit to "moon"; the number is zero-padded
  // to three digits, so suit 3 and number 7 give "tp015a_star_007".
  const char* word = suit == 2 ? "num" : suit == 3 ? "star" : "moon";
  char text[64];
  std::snprintf(text, sizeof(text), "tp015a_%s_%.3d", word, number);
  return text;
}

void ZAVTriTile::SetValue(int32_t value) {
  m_Value = value;
  m_Number = NumberOf(value);
  // Value 0 uses the back image as its face, so such a card looks face-down even when shown.
  m_Face.Create(value != 0 ? FaceImage(m_Suit, m_Number) : m_BackImage, math::Vec2(0.0f, 0.0f),
                math::Vec2(1.0f, 1.0f), false);
}

void ZAVTriTile::CopyFrom(const ZAVTriTile& other) {
  // Copies where and how the card is shown, not its value, suit or sprites.
  m_pLayer = other.m_pLayer;
  m_Column = other.m_Column;
  m_Row = other.m_Row;
  m_Name = other.m_Name;
  m_Tint = other.m_Tint;
  m_bFaceDown = other.m_bFaceDown;
  m_pBatch = other.m_pBatch;
}

void ZAVTriTile::DrawSprite(ui::UISprite& sprite, const math::Vec2& pos, const math::Vec2& size, uint32_t colour) {
  sprite.SetPlacement(pos, size, 0.0f, colour);
  // With a batch the sprite is queued at this position; without one it is drawn at once.
  if (m_pBatch) m_pBatch->Queue(&sprite, pos);
  else sprite.Render();
}

bool ZAVTriTile::ShowsFace() {
  tabletop::TableBase* table = GetTable();
  // A card outside a table always shows its back.
  return table && table->IsTileFree(this) && !m_bFaceDown;
}

void ZAVTriTile::RenderFace() { DrawSprite(m_Face, Place(), GetTable()->TilesToSize(1.0f, 1.0f), m_Tint); }

void ZAVTriTile::RenderBack() { DrawSprite(m_Back, Place(), GetTable()->TilesToSize(1.0f, 1.0f), m_Tint); }

void ZAVTriTile::RenderShadow(const math::Vec2& position) {
  const tabletop::TableTile* top = GetTable()->GetTopTileAt(m_Column, m_Row);
  // Only the top card of a column and row casts a shadow, so stacked cards do not darken one
  // another.
  if (top && top != this) return;
  // Shadow sits 0.025 right and down from the card.
  DrawSprite(m_Shadow, position + math::Vec2(0.025f, 0.025f), GetTable()->TilesToSize(1.0f, 1.0f), 0xAF1F1F1Fu);
}

void ZAVTriTile::Render() {
  if (!m_pLayer) return;
  const math::Vec2 place = Place();
  RenderShadow(place);
  if (ShowsFace()) RenderFace();
  else RenderBack();
  if (m_State == kSelected && m_Selection.IsLoaded()) {
    const math::Vec2 size = GetTable()->TilesToSize(1.0f, 1.0f);
    // Centres the larger selection frame on the card: a 0.12 frame over a 0.10 card starts 0.01 to
    // the left and above.
    DrawSprite(m_Selection, place - (m_Selection.m_Size - size) * 0.5f, m_Selection.m_Size, 0xFFFFFFFFu);
  }
}

void ZAVTriTile::RenderAt(const math::Vec2& position) {
  if (!m_pLayer) return;
  RenderShadow(position);
  // The back sprite is passed only when the face is hidden.
  RenderAtPosition(position, false, ShowsFace() ? nullptr : &m_Back);
}

// ---- effects -----------------------------------------------------------------------------

ZavTriSFX::ZavTriSFX(ZAVTriTable* table) : TableSFX(table) {}

void ZavTriSFX::LoadEffects() {
  auto trail = std::make_unique<tabletop::Part2DSFXSet>(this);
  trail->Load("effects/tri_trail.p2d");
  // m_Sets owns every set; the raw pointers stay valid as long as those entries remain there.
  m_pTrail = trail.get();
  m_Sets.push_back(std::move(trail));
  auto popOut = std::make_unique<tabletop::Part2DSFXSet>(this);
  popOut->Load("effects/tri_popout.p2d");
  m_pPopOut = popOut.get();
  m_Sets.push_back(std::move(popOut));
  auto numbers = std::make_unique<tabletop::SpriteSFXSet>(this);
  numbers->Load("effects/score_number.lua", 30);
  numbers->SetMotion(math::Vec2(1.0f, 2.0f), math::Vec2(1.0f, 6.28f), math::Vec2(0.1f, 0.3f), 0);
  m_pScoreNumbers = numbers.get();
  m_Sets.push_back(std::move(numbers));
}

void ZavTriSFX::EmitTrail(const math::Vec2& position, const math::Vec2& area) {
  // Three particles per burst, inside the given area; does nothing before LoadEffects has made the
  // trail.
  if (m_pTrail) m_pTrail->BurstInArea(3, position, area);
}

// ---- animations --------------------------------------------------------------------------

void ZAVTriTrail::Emit(const tabletop::TableShuffle& shuffle, const tabletop::TableShuffle::Entry* current) {
  // Emits only for a running shuffle whose current entry moves, and only once the previous timer
  // has run out.
  if (shuffle.IsFinished() || !current || !current->moves || !m_Timer.IsDone()) return;
  if (m_pOwner && m_pOwner->m_pSFX) m_pOwner->m_pSFX->EmitTrail(current->current, math::Vec2(0.1f, 0.1f));
  // Restarting at 0.01 s limits bursts to one per 0.01 s.
  m_Timer.Start(0.01f);
}

namespace {
const tabletop::TableShuffle::Entry* CurrentOf(const std::list<tabletop::TableShuffle::Entry>& entries,
                                               std::list<tabletop::TableShuffle::Entry>::iterator current) {
  // An end iterator means no current entry, turned into null for Emit.
  return current == entries.end() ? nullptr : &*current;
}

// Before the current entry in order, after it from the last back, the current one on top.
void RenderStacked(std::list<tabletop::TableShuffle::Entry>& entries,
                   std::list<tabletop::TableShuffle::Entry>::iterator current) {
  // Entries A, B, C, D with B current are drawn A, D, C, then B, so the moving card is painted
  // last.
  for (auto it = entries.begin(); it != current; ++it)
    if (it->drawn) it->tile->RenderAt(it->current);
  // With no current entry every drawn entry was painted in list order above.
  if (current == entries.end()) return;
  for (auto it = std::prev(entries.end()); it != current; --it)
    if (it->drawn) it->tile->RenderAt(it->current);
  if (current->drawn) current->tile->RenderAt(current->current);
}
}  // namespace

bool ZAVTriShufflePart::Update(float dt) {
  // The trail timer advances before the shuffle so Emit sees the current entry after this frame's
  // move.
  m_Trail.Advance(dt);
  const bool done = TableShuffle::Update(dt);
  m_Trail.Emit(*this, CurrentOf(m_Entries, m_Current));
  return done;
}

void ZAVTriShufflePart::Render() { RenderStacked(m_Entries, m_Current); }

bool ZAVTriShuffleBackwardPart::Update(float dt) {
  m_Trail.Advance(dt);
  const bool done = TableShuffle::Update(dt);
  m_Trail.Emit(*this, CurrentOf(m_Entries, m_Current));
  return done;
}

void ZAVTriShuffleBackwardPart::Render() { RenderStacked(m_Entries, m_Current); }

void ZAVTriShuffleSelection::Start(float x, float y, float speed) {
  m_Speed = speed;
  m_bFinished = false;
  for (Entry& e : m_Entries) {
    // Each entry starts at its previous target and heads to the one point (x, y).
    e.current = e.target;
    e.target = math::Vec2(x, y);
  }
  m_Current = m_Entries.begin();
  // A first entry that does not move is skipped at once.
  if (m_Current != m_Entries.end() && !m_Current->moves) NextEntry();
}

bool ZAVTriShuffleSelection::Update(float dt) {
  m_Trail.Advance(dt);
  const bool done = TableShuffle::Update(dt);
  m_Trail.Emit(*this, CurrentOf(m_Entries, m_Current));
  return done;
}
