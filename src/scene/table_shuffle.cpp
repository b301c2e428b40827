/*
 * Animates tiles flying between screen points and drives a board's particle bursts and flying
 * numbers. A TableShuffle queues entries with Append or Prepend, and Start places them. Each
 * Update then moves only the current moving entry, steps to the next moving one on arrival and
 * plays the sound. TableShuffleBackward reverses the queue and flies tiles from their places to
 * one point, and TableShuffleParallel moves every entry at once. TableSFX forwards Update and
 * Render to its sets, while SpriteSFXSet animates a pool of SFXFlyer numbers that report arrival
 * to the owner and are drawn in batches through one vertex buffer.
 */
#include "scene/table_shuffle.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_manager.h"
#include "audio/base_audio.h"
#include "foundation/random.h"
#include "scene/part2d.h"
#include "scene/table_base.h"

namespace tabletop {

namespace {
// The audio back end, which may be null; both callers check it before use.
audio::Audio* Sound() { return audio::AudioManager::GetInstance()->GetBackEnd(); }
}  // namespace

// ---- shuffle -----------------------------------------------------------------------------

TableShuffle::~TableShuffle() {
  // Only a sound that may not be restarted is stopped; a restartable one is left to play out after
  // the shuffle is gone.
  if (!m_bRestartSound && m_SoundHandle != 0)
    if (audio::Audio* a = Sound(); a && a->IsPlaying(m_SoundHandle)) a->StopSound(m_SoundHandle);
}

// The target is read once here, so a tile moved after queuing still flies to where it was; Start
// gives current its real starting point.
TableShuffle::Entry TableShuffle::MakeEntry(TableTile* tile, bool moves) const {
  Entry e;
  e.target = tile->GetPosition();
  e.current = math::Vec2(0.0f, 0.0f);
  e.tile = tile;
  e.moves = moves;
  e.drawn = m_bDrawnDefault;
  return e;
}

void TableShuffle::Append(TableTile* tile, bool moves) { m_Entries.push_back(MakeEntry(tile, moves)); }

void TableShuffle::Prepend(TableTile* tile, bool moves) { m_Entries.push_front(MakeEntry(tile, moves)); }

// Moving entries begin at (x, y) and non-moving ones sit on their targets. m_Current ends on the
// first moving entry, or at the end when none moves, which the first Update then reports as
// finished.
void TableShuffle::Start(float x, float y, float speed) {
  m_Speed = speed;
  m_bFinished = false;
  for (Entry& e : m_Entries) e.current = e.moves ? math::Vec2(x, y) : e.target;
  m_Current = m_Entries.begin();
  if (m_Current != m_Entries.end() && !m_Current->moves) NextEntry();
}

// Steps straight toward the target and snaps onto it once within one step, so it never overshoots.
// Example: 10 away with step 4 gives 6, then 2, then the snap on the third call.
bool TableShuffle::MoveToward(float step, Entry& entry) {
  if (!entry.moves) return true;
  math::Vec2 d = entry.target - entry.current;
  if (d.Magnitude() >= step) {
    d.Normalize();
    entry.current += d * step;
    return false;
  }
  entry.current = entry.target;
  return true;
}

// Leaves m_Current at the end when no later entry moves, so a further call at the end stays false.
bool TableShuffle::NextEntry() {
  if (m_Current == m_Entries.end()) return false;
  for (++m_Current; m_Current != m_Entries.end(); ++m_Current)
    if (m_Current->moves) return true;
  return false;
}

// Only the current entry moves, and it becomes visible as it starts. Each arrival steps to the
// next moving entry, sets HasArrived for this update only and plays the sound; the update that
// runs out of entries reports finished.
bool TableShuffle::Update(float dt) {
  if (m_bFinished) return true;
  m_bArrived = false;
  if (m_Current != m_Entries.end() && m_Current->moves) {
    m_Current->drawn = true;
    if (!MoveToward(dt * m_Speed, *m_Current)) return false;
  }
  // Reached with no entry left, as when nothing moves: finished without HasArrived being set.
  if (m_Current == m_Entries.end()) {
    m_bFinished = true;
    PlaySound();
    return true;
  }
  m_bFinished = !NextEntry();
  m_bArrived = true;
  PlaySound();
  return m_bFinished;
}

// The current entry is drawn last so the tile in flight stays above the others.
void TableShuffle::Render() {
  for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    if (it != m_Current && it->drawn) it->tile->RenderAt(it->current);
  if (m_Current != m_Entries.end() && m_Current->drawn) m_Current->tile->RenderAt(m_Current->current);
}

// A restartable sound is cut off and started again on each arrival; otherwise a sound still
// playing is left alone and this arrival stays silent.
void TableShuffle::PlaySound() {
  if (m_SoundName.empty()) return;
  audio::Audio* a = Sound();
  if (!a) return;
  const bool playing = m_SoundHandle != 0 && a->IsPlaying(m_SoundHandle);
  if (playing) {
    if (!m_bRestartSound) return;
    a->StopSound(m_SoundHandle);
  }
  m_SoundHandle = a->PlaySoundEvent(m_SoundName, 1.0f);
}

// Swapped so that Append puts entries in front and playback runs in the reverse of the queued
// order.
void TableShuffleBackward::Append(TableTile* tile, bool moves) { TableShuffle::Prepend(tile, moves); }

void TableShuffleBackward::Prepend(TableTile* tile, bool moves) { TableShuffle::Append(tile, moves); }

// Each entry starts on its tile's position and gets (x, y) as target, so tiles gather at one
// point. Unlike the base Start, a first entry that does not move is not skipped; the first Update
// passes it as an arrival and plays the sound.
void TableShuffleBackward::Start(float x, float y, float speed) {
  m_Speed = speed;
  m_bFinished = false;
  for (Entry& e : m_Entries) {
    e.current = e.target;
    e.target = math::Vec2(x, y);
  }
  m_Current = m_Entries.begin();
}

// All entries step together, drawn is left as queued and no sound plays. While any is under way
// the linger is reset to 0.2 s; it counts down from the update in which the last one arrives, so
// at dt = 0.1 that update leaves 0.1 and the next leaves 0, which finishes.
bool TableShuffleParallel::Update(float dt) {
  if (m_bFinished) return true;
  bool underway = false;
  for (Entry& e : m_Entries)
    if (!MoveToward(dt * m_Speed, e)) underway = true;
  if (underway) {
    m_Linger = 0.2f;
    return false;
  }
  m_Linger -= dt;
  if (!(m_Linger > 0.0f)) m_bFinished = true;
  return m_bFinished;
}

// Drawn in list order; no entry is treated as current.
void TableShuffleParallel::Render() {
  for (Entry& e : m_Entries)
    if (e.drawn) e.tile->RenderAt(e.current);
}

// ---- effects owner and particle sets -----------------------------------------------------

void TableSFX::Update(float dt) {
  // Sets update and draw in the order they were appended.
  for (auto& set : m_Sets) set->Update(dt);
}

void TableSFX::Render() {
  for (auto& set : m_Sets) set->Render();
}

Part2DSFXSet::Part2DSFXSet(TableSFX* owner) : SFXSet(owner) {}

Part2DSFXSet::~Part2DSFXSet() = default;

// Drawn at the owner's offset with zoom 1 over the unit screen rectangle.
void Part2DSFXSet::Render() {
  if (m_pEffect)
    m_pEffect->Render(m_pOwner->m_Offset, 1.0f, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
}

void Part2DSFXSet::Update(float dt) {
  if (m_pEffect) m_pEffect->Update(dt);
}

// Any earlier effect is replaced; the new one stays set even when its file fails, and the answer
// is that load's result.
bool Part2DSFXSet::Load(const std::string& file) {
  m_pEffect = std::make_unique<part2d::Part2D>();
  return m_pEffect->Load(file);
}

// A count of zero or less spawns nothing.
void Part2DSFXSet::Burst(int32_t count, const math::Vec2& position) {
  if (!m_pEffect) return;
  for (int32_t i = 0; i < count; ++i) m_pEffect->SpawnAtPoint(position);
}

void Part2DSFXSet::BurstInArea(int32_t count, const math::Vec2& position, const math::Vec2& size) {
  if (!m_pEffect) return;
  math::Random& random = math::Random::GetInstance();
  // Each spawn draws its own offset, within 0..size on each axis.
  for (int32_t i = 0; i < count; ++i) {
    const float x = random.RandFloat(0.0f, size.x);
    const float y = random.RandFloat(0.0f, size.y);
    m_pEffect->SpawnAtPoint(position + math::Vec2(x, y));
  }
}

void LineSFX::SpawnOnLine(int32_t count, const math::Vec2& from, const math::Vec2& to) {
  if (!m_pEffect) return;
  for (int32_t i = 0; i < count; ++i) m_pEffect->SpawnOnLine(from, to);
}

// ---- flying numbers ----------------------------------------------------------------------

void SFXFlyer::Start(int32_t value, int32_t glyphs, const math::Vec2& from, const math::Vec2& to, float duration) {
  m_Value = value;
  m_Glyphs = glyphs;
  m_From = from;
  m_To = to;
  m_Pos = from;
  m_Duration = duration;
  m_TimeLeft = duration;
  // Reset to white here; StartFlyer sets its own colour afterwards.
  m_Color = 0xFFFFFFFFu;
  OnStarted();
  // Runs after OnStarted, so the flyer starts with amplitude 0 (a straight path) and any wobble
  // set in that hook is overwritten.
  SetWobble(1.0f, 0.0f, 0.0f);
}

void SFXFlyer::SetWobble(float frequency, float phase, float amplitude) {
  m_Frequency = frequency;
  m_Phase = phase;
  m_Amplitude = amplitude;
}

// Hands the arrived value to the owning effects object; nothing when the set or its owner is null.
void SFXFlyer::OnArrived() {
  if (m_pSet && m_pSet->m_pOwner) m_pSet->m_pOwner->OnFlyerArrived(m_Value);
}

bool SFXFlyer::Update(float dt) {
  m_TimeLeft -= dt;
  // p runs from 0 at start to 1 on arrival, and is 1 at once for a zero duration.
  const float p = m_Duration != 0.0f ? 1.0f - m_TimeLeft / m_Duration : 1.0f;
  // The sin(p * 3.14) factor is 0 at both ends and 1 in the middle, so the wobble fades in and
  // out. Example: p = 0.5 gives the full amplitude times sin(0.5 * frequency + phase).
  const float wobble = std::sin(p * m_Frequency + m_Phase) * std::sin(p * 3.14f) * m_Amplitude;
  m_Pos = m_From + (m_To - m_From) * p + math::Vec2(0.0f, wobble);
  // OnArrived runs once, in the update where the time runs out; the set's Update skips the flyer
  // after that.
  if (m_TimeLeft > 0.0f) return false;
  OnArrived();
  return true;
}

// The vertex buffer is sized once to kVertices; Render writes into it and draws from it.
SpriteSFXSet::SpriteSFXSet(TableSFX* owner) : SFXSet(owner), m_Vertices(size_t(kVertices)) {}

SpriteSFXSet::~SpriteSFXSet() = default;

// Replaces every flyer; each stays idle (m_TimeLeft -1) until StartFlyer.
void SpriteSFXSet::MakeFlyers(int32_t count) {
  m_Flyers.clear();
  for (int32_t i = 0; i < count; ++i) m_Flyers.push_back(std::make_unique<SFXFlyer>(this));
}

void SpriteSFXSet::Load(const std::string& numberFile, int32_t count) {
  m_Flyers.clear();
  m_Digits.Load(numberFile);
  MakeFlyers(count);
  m_ActiveCount = 0;
}

void SpriteSFXSet::SetMotion(const math::Vec2& frequency, const math::Vec2& second, const math::Vec2& amplitude,
                             int32_t n) {
  m_FrequencyRange = frequency;
  m_SecondRange = second;
  m_AmplitudeRange = amplitude;
  m_MotionInt = n;
}

void SpriteSFXSet::StartFlyer(SFXFlyer* flyer, int32_t value, const math::Vec2& from, const math::Vec2& to,
                              uint32_t colour) {
  // StartFlyer does not add to m_ActiveCount; the set's Update and Render do nothing while it is
  // zero.
  if (!flyer) return;
  flyer->Start(value, m_Digits.CountGlyphs(value, true), from, to, m_Duration);
  math::Random& random = math::Random::GetInstance();
  const float frequency = random.RandFloat(m_FrequencyRange.x, m_FrequencyRange.y);
  // Phase is drawn over a full turn of about 2π.
  const float phase = random.RandFloat(0.0f, 6.2831855f);
  const float amplitude = random.RandFloat(m_AmplitudeRange.x, m_AmplitudeRange.y);
  flyer->SetWobble(frequency, phase, amplitude);
  flyer->m_Color = colour;
}

void SpriteSFXSet::Update(float dt) {
  // Only flyers still in flight are updated, and each arrival takes one off the active count.
  if (m_Flyers.empty() || m_ActiveCount <= 0) return;
  for (auto& f : m_Flyers)
    if (f->m_TimeLeft > 0.0f && f->Update(dt)) --m_ActiveCount;
}

void SpriteSFXSet::DrawQueued() {
  // The queue is reset even without a graphics device, dropping what was built.
  if (m_Queued <= 0) return;
  if (Graphics* g = Graphics::GetInstance()) g->DrawVertices(m_Vertices.data(), m_Queued, Graphics::TriangleList);
  m_Queued = 0;
}

void SpriteSFXSet::Render() {
  if (m_Flyers.empty() || m_ActiveCount <= 0) return;
  m_Queued = 0;
  m_Digits.Bind();
  for (auto& f : m_Flyers) {
    if (!(f->m_TimeLeft > 0.0f)) continue;
    // Flushes before a number whose six vertices per glyph might not fit. Example: with 990
    // queued, a three-glyph number needs 18, and 1008 exceeds 999, so the 990 are drawn first.
    if (m_Queued + 6 * f->m_Glyphs > kVertices - 1 && m_Queued > 0) DrawQueued();
    const float p = f->m_Duration != 0.0f ? 1.0f - f->m_TimeLeft / f->m_Duration : 1.0f;
    // The number grows from half the digit size to 1.5 times it at mid-flight and shrinks back to
    // about half.
    const float scale = std::sin(p * 3.14f) + 0.5f;
    // DrawDigits is given only the space left and answers how many vertices it wrote.
    m_Queued += m_Digits.DrawDigits(f->m_Value, f->m_Pos, true, m_Vertices.data() + m_Queued, kVertices - m_Queued,
                                    f->m_Color, m_Digits.GetDigitSize() * scale);
  }
  // Draws what remains after the last flyer.
  DrawQueued();
}

}  // namespace tabletop
