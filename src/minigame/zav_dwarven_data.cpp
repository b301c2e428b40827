/*
 * Reads the DWARVEN_LEVELDATA records into LevelData entries and answers the well's questions
 * about clicks, quotas and random rolls from the current record. The first question triggers the
 * read through Current. Current marks the attempt, so a failed file is not read again until Reset
 * or Load. Each record keeps per-slot weights with their totals. Rolls draw from the shared
 * CrtRand generator and fall back to fixed defaults when there is no record.
 */
#include "minigame/zav_dwarven_data.h"

#include <cstdio>

#include "foundation/crt_rand.h"
#include "foundation/log.h"
#include "foundation/record_table.h"

namespace {

// Maps a record key to the weight slot it fills.
struct Slot {
  const char* key;
  int32_t index;
};

// Slots are colour indices. Slot 6, and slots 12 and up, have no key and stay 0.
constexpr Slot kColourKeys[] = {{"Color_Blue", 0},   {"Color_Green", 1},  {"Color_Red", 2},    {"Color_Yellow", 3},
                                {"Color_Purple", 4}, {"Color_Black", 5},  {"Color_Orange", 7}, {"Color_Pink", 8},
                                {"Color_Violet", 9}, {"Color_Cyan", 10}, {"Color_White", 11}};
// Special slots use the block Kind values: gem 2, blocker 4, wild 6.
constexpr Slot kSpecialKeys[] = {{"Special_Gem", 2}, {"Special_Blocker", 4}, {"Special_Wild", 6}};
// Paint 5, bomb 7 and slicers 8 and 9 follow the block kinds; 10 and 11 hold the directional
// paints.
constexpr Slot kBonusKeys[] = {{"Special_Paint", 5},    {"Special_Bomb", 7},    {"Special_Slicer_H", 8},
                               {"Special_Slicer_V", 9}, {"Special_Paint_H", 10}, {"Special_Paint_V", 11}};

template <size_t N, size_t M>
int32_t ReadWeights(const script::LuaObject& entry, const Slot (&keys)[M], std::array<int32_t, N>& out) {
  // A missing key reads as 0, and slots without a key are left as they were.
  for (const Slot& s : keys) out[size_t(s.index)] = script::GetInt(entry, s.key, 0);
  return SumWeights(out.data(), N);
}

// rand() % 10000 below the chance x 10000 truncated: a chance of 1 or more always, NaN never.
bool Chance(float chance) {
  // A chance of 0.5 gives limit 5000, true for half of the residues; 0.00005 scales to 0.5 and
  // truncates to 0, so it never succeeds.
  const float scaled = chance * 10000.0f;
  const int32_t limit = scaled >= 10000.0f ? 10000 : scaled > 0.0f ? static_cast<int32_t>(scaled) : 0;
  return CrtRand() % 10000 < limit;
}

}  // namespace

template <size_t N>
int32_t ZAVDwarvenData::WeightedChoice(const std::array<int32_t, N>& weights, int32_t total, int32_t def) {
  // A negative index, meaning nothing was drawn, becomes the caller's default.
  const int32_t index = DrawWeighted(weights.data(), N, total);
  return index < 0 ? def : index;
}

// Instantiated here for the two array sizes that LevelData uses, because the template body lives
// in this file.
template int32_t ZAVDwarvenData::WeightedChoice<ZAVDwarvenData::kColourSlots>(
    const std::array<int32_t, kColourSlots>&, int32_t, int32_t);
template int32_t ZAVDwarvenData::WeightedChoice<ZAVDwarvenData::kKindSlots>(const std::array<int32_t, kKindSlots>&,
                                                                            int32_t, int32_t);

ZAVDwarvenData& ZAVDwarvenData::GetInstance() {
  // Built on first use.
  static ZAVDwarvenData instance;
  return instance;
}

void ZAVDwarvenData::Reset() {
  m_Records.clear();
  m_bLoaded = false;
  // Clearing m_bTried lets Current read the file again.
  m_bTried = false;
}

void ZAVDwarvenData::Load(const std::string& file) {
  m_Records.clear();
  // Marked as tried before reading, so Current does not retry a failed read.
  m_bTried = true;
  m_bLoaded = ReadFile(file);
}

const ZAVDwarvenData::LevelData* ZAVDwarvenData::Current() {
  if (!m_bLoaded && !m_bTried) Load();
  // Returns nullptr when no record was read, which sends every question to its default.
  if (m_Current < 0 || static_cast<size_t>(m_Current) >= m_Records.size()) return nullptr;
  return m_Records[static_cast<size_t>(m_Current)].get();
}

bool ZAVDwarvenData::ReadFile(const std::string& file) {
  return script::ReadRecordFile(file, "DWARVEN_LEVELDATA", [&](const script::LuaObject& entry) {
    auto r = std::make_unique<LevelData>();
    r->name = script::GetString(entry, "Name", "noname");
    r->layout = script::GetString(entry, "Layout", "level/dwarven_1.lua");
    r->clicks = script::GetInt(entry, "Clicks_Available", 99);
    // Keys Set_Quota_1 to Set_Quota_6 fill quotas[0] to quotas[5]; missing keys read as 0.
    for (int32_t q = 0; q < 6; ++q) {
      char key[32];
      std::snprintf(key, sizeof(key), "Set_Quota_%d", q + 1);
      r->quotas[size_t(q)] = script::GetInt(entry, key, 0);
    }
    r->bonusTarget = script::GetInt(entry, "Bonus_Target", 5);
    r->bonusChance = script::GetFloat(entry, "Bonus_Percentage", 0.5f);
    r->specialChance = script::GetFloat(entry, "Special_Percentage", 0.0f);
    r->colourTotal = ReadWeights(entry, kColourKeys, r->colourWeights);
    r->specialTotal = ReadWeights(entry, kSpecialKeys, r->specialWeights);
    r->bonusTotal = ReadWeights(entry, kBonusKeys, r->bonusWeights);
    // Records keep the file's order.
    m_Records.push_back(std::move(r));
  });
}

int32_t ZAVDwarvenData::GetClicksAvailable() {
  const LevelData* r = Current();
  return r ? r->clicks : 99;
}

int32_t ZAVDwarvenData::GetQuota(int32_t index) {
  const LevelData* r = Current();
  if (!r) return 5;
  // Without a record every quota is 5; with one, an index outside 0..5 gives 0.
  return index >= 0 && index < 6 ? r->quotas[size_t(index)] : 0;
}

bool ZAVDwarvenData::RollSpecial() {
  const LevelData* r = Current();
  // Returns without drawing, so a level with no special chance uses up no random number.
  if (!r || r->specialChance <= 0.0f) return false;
  return Chance(r->specialChance);
}

int32_t ZAVDwarvenData::RollColour() {
  const LevelData* r = Current();
  // Falls back to colour 2 when there is no record or no weight is drawn.
  return r ? WeightedChoice(r->colourWeights, r->colourTotal, 2) : 2;
}

int32_t ZAVDwarvenData::RollSpecialKind() {
  const LevelData* r = Current();
  return r ? WeightedChoice(r->specialWeights, r->specialTotal, 1) : 1;
}

bool ZAVDwarvenData::RollBonus(int32_t groupSize) {
  const LevelData* r = Current();
  // With target 5, a group of 4 fails without a draw and a group of 5 rolls the bonus chance. A
  // record whose bonus weights sum below 1 never grants a bonus.
  if (!r || r->bonusTotal < 1 || groupSize < r->bonusTarget) return false;
  return Chance(r->bonusChance);
}
