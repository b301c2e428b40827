#pragma once
// The dwarven well's level table "DWARVEN_LEVELDATA": the click budget, the quotas and the
// chances and weights of random special blocks and colours, read on the first question.
#include <array>
#include <memory>
#include <string>
#include <vector>

class ZAVDwarvenData {
 public:
  static constexpr const char* kFile = "scripts/dwarven_leveldata.lua";
  static constexpr int32_t kColourSlots = 30;
  static constexpr int32_t kKindSlots = 12;

  struct LevelData {
    std::string name = "noname";
    std::string layout = "level/dwarven_1.lua";
    int32_t clicks = 99;
    std::array<int32_t, 6> quotas{};
    int32_t bonusTarget = 5;
    float bonusChance = 0.5f;
    float specialChance = 0.0f;
    std::array<int32_t, kColourSlots> colourWeights{};
    std::array<int32_t, kKindSlots> specialWeights{};
    std::array<int32_t, kKindSlots> bonusWeights{};
    int32_t colourTotal = 0;
    int32_t specialTotal = 0;
    int32_t bonusTotal = 0;
  };

  static ZAVDwarvenData& GetInstance();

  // Drops the records and reads the file again.
  void Load(const std::string& file = kFile);
  int32_t GetClicksAvailable();
  int32_t GetQuota(int32_t index);
  bool RollSpecial();
  int32_t RollColour();
  int32_t RollSpecialKind();
  bool RollBonus(int32_t groupSize);
  // Forgets what was read, so that the next question reads the file again.
  void Reset();

  bool IsLoaded() const { return m_bLoaded; }
  const std::vector<std::unique_ptr<LevelData>>& GetRecords() const { return m_Records; }

  // Weighted choice with the 15-bit generator: the first entry of weight 1 or more at which
  // rand() % total falls below the running sum; the default when every weight is below 1.
  template <size_t N>
  static int32_t WeightedChoice(const std::array<int32_t, N>& weights, int32_t total, int32_t def);

 private:
  // Reads the file once: a failed read is remembered and not tried again.
  const LevelData* Current();
  bool ReadFile(const std::string& file);

  bool m_bLoaded = false;
  bool m_bTried = false;
  int32_t m_Current = 0;
  std::vector<std::unique_ptr<LevelData>> m_Records;
};
