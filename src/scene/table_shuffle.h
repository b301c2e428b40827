#pragma once
// Companions of the tile board: shuffles (tiles flying between screen positions, drawn by the
// board instead of its layers while they run) and the effects owner with its particle bursts
// and flying numbers.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/math.h"
#include "graphics/graphics.h"
#include "ui/ui_number.h"

namespace part2d {
class Part2D;
}

namespace tabletop {

class TableBase;
class TableTile;

class TableShuffle {
 public:
  struct Entry {
    math::Vec2 target;
    math::Vec2 current;
    TableTile* tile = nullptr;  // not owned
    bool moves = false;
    bool drawn = true;
  };

  TableShuffle() = default;
  // Stops the last sound when it may not be restarted; the tiles stay the board's.
  virtual ~TableShuffle();
  TableShuffle(const TableShuffle&) = delete;
  TableShuffle& operator=(const TableShuffle&) = delete;

  // Queued with the tile's screen position as target; the tile must be on the board.
  virtual void Append(TableTile* tile, bool moves);
  virtual void Prepend(TableTile* tile, bool moves);
  virtual void Start(float x, float y, float speed);
  // True once finished.
  virtual bool Update(float dt);
  virtual void Render();
  // From the current entry to the next moving one; false at the end.
  virtual bool NextEntry();
  virtual void PlaySound();

  bool IsFinished() const { return m_bFinished; }
  bool HasArrived() const { return m_bArrived; }
  const std::list<Entry>& GetEntries() const { return m_Entries; }

  std::string m_SoundName;
  uint32_t m_SoundHandle = 0;
  bool m_bRestartSound = true;
  bool m_bDrawnDefault = true;

 protected:
  Entry MakeEntry(TableTile* tile, bool moves) const;
  // True when the entry is at its target (one that does not move always is).
  static bool MoveToward(float step, Entry& entry);

  std::list<Entry> m_Entries;
  std::list<Entry>::iterator m_Current = m_Entries.end();
  bool m_bFinished = true;
  bool m_bArrived = false;
  float m_Speed = 0.0f;
};

// Plays its entries in the reverse of the order queued, from the tiles' places to one point.
class TableShuffleBackward : public TableShuffle {
 public:
  void Append(TableTile* tile, bool moves) override;
  void Prepend(TableTile* tile, bool moves) override;
  void Start(float x, float y, float speed) override;
};

// Every entry flies at once; finished 0.2 s after the last arrival. Silent.
class TableShuffleParallel : public TableShuffleBackward {
 public:
  void Append(TableTile* tile, bool moves) override { TableShuffle::Append(tile, moves); }
  void Prepend(TableTile* tile, bool moves) override { TableShuffle::Prepend(tile, moves); }
  bool Update(float dt) override;
  void Render() override;

  float m_Linger = 0.0f;
};

class TableSFX;

class SFXSet {
 public:
  explicit SFXSet(TableSFX* owner) : m_pOwner(owner) {}
  virtual ~SFXSet() = default;
  SFXSet(const SFXSet&) = delete;
  SFXSet& operator=(const SFXSet&) = delete;
  virtual void Render() = 0;
  virtual void Update(float dt) = 0;

  TableSFX* m_pOwner;
};

class TableSFX {
 public:
  explicit TableSFX(TableBase* table) : m_pTable(table) {}
  virtual ~TableSFX() = default;
  TableSFX(const TableSFX&) = delete;
  TableSFX& operator=(const TableSFX&) = delete;

  virtual void Update(float dt);
  virtual void Render();
  // The game creates, loads and appends its sets here.
  virtual void CreateSets() {}
  virtual void OnFlyerArrived(int32_t) {}

  TableBase* m_pTable;
  std::vector<std::unique_ptr<SFXSet>> m_Sets;
  math::Vec2 m_Offset;
};

class Part2DSFXSet : public SFXSet {
 public:
  explicit Part2DSFXSet(TableSFX* owner);
  ~Part2DSFXSet() override;

  void Render() override;
  void Update(float dt) override;
  // The effect object is kept (drawing nothing) when the file fails.
  virtual bool Load(const std::string& file);
  // count times one particle of every primary group.
  virtual void Burst(int32_t count, const math::Vec2& position);
  // The same, each at a random point of position .. position + size.
  virtual void BurstInArea(int32_t count, const math::Vec2& position, const math::Vec2& size);

  part2d::Part2D* GetEffect() const { return m_pEffect.get(); }

 protected:
  std::unique_ptr<part2d::Part2D> m_pEffect;
};

class LineSFX : public Part2DSFXSet {
 public:
  using Part2DSFXSet::Part2DSFXSet;
  virtual void SpawnOnLine(int32_t count, const math::Vec2& from, const math::Vec2& to);
};

class SpriteSFXSet;

// One flying number.
class SFXFlyer {
 public:
  explicit SFXFlyer(SpriteSFXSet* set) : m_pSet(set) {}
  virtual ~SFXFlyer() = default;
  SFXFlyer(const SFXFlyer&) = delete;
  SFXFlyer& operator=(const SFXFlyer&) = delete;

  virtual void Start(int32_t value, int32_t glyphs, const math::Vec2& from, const math::Vec2& to, float duration);
  virtual void SetWobble(float frequency, float phase, float amplitude);
  virtual void OnStarted() {}
  virtual void OnArrived();
  // True in the update in which it arrives.
  virtual bool Update(float dt);

  SpriteSFXSet* m_pSet;
  int32_t m_Value = 0;
  int32_t m_Glyphs = 0;
  math::Vec2 m_From, m_To, m_Pos;
  float m_TimeLeft = -1.0f;
  float m_Duration = -1.0f;
  uint32_t m_Color = 0;
  float m_Frequency = 0.0f;
  float m_Phase = 0.0f;
  float m_Amplitude = 0.0f;
};

// Flying numbers drawn with a digit strip, all through one 1000-vertex buffer.
class SpriteSFXSet : public SFXSet {
 public:
  static constexpr int32_t kVertices = 1000;

  explicit SpriteSFXSet(TableSFX* owner);
  ~SpriteSFXSet() override;

  void Render() override;
  void Update(float dt) override;
  virtual void Load(const std::string& numberFile, int32_t count);
  virtual void StartFlyer(SFXFlyer* flyer, int32_t value, const math::Vec2& from, const math::Vec2& to,
                          uint32_t colour);
  virtual void MakeFlyers(int32_t count);
  void SetMotion(const math::Vec2& frequency, const math::Vec2& second, const math::Vec2& amplitude, int32_t n);

  ui::UINumber m_Digits;
  int32_t m_ActiveCount = 0;
  std::vector<std::unique_ptr<SFXFlyer>> m_Flyers;
  float m_Duration = 1.0f;
  math::Vec2 m_FrequencyRange{1.0f, 1.0f};
  math::Vec2 m_SecondRange{1.0f, 1.0f};
  int32_t m_MotionInt = 0;
  math::Vec2 m_AmplitudeRange{1.0f, 1.0f};

 private:
  void DrawQueued();

  std::vector<ScreenVertex> m_Vertices;
  int32_t m_Queued = 0;
};

}  // namespace tabletop
