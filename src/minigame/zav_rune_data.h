#pragma once
// The level table of rune mahjong ("infos/mahjong_data.lua", table "MAHJONG_DATA"): each level's
// board layout, panel, follower and rune weights, and the level being played.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mahjong {

struct MahjongLevelData {
  std::string Name = "noname";
  std::string Layout = "levels/runejong_01.lua";
  std::string UI = "mahjong";
  std::string NextLevel;
  int32_t weights[24] = {};
  int32_t weightTotal = 0;
};

}  // namespace mahjong

class ZAVRuneData {
 public:
  static constexpr const char* kFile = "infos/mahjong_data.lua";
  static ZAVRuneData& GetInstance();
  virtual ~ZAVRuneData() = default;

  // Every accessor reads the file first while it has not been read.
  void LoadData();
  bool ReadFile(const std::string& path);
  int32_t FindLevel(const std::string& name);
  // A record of exactly that name exists.
  bool HasLevel(const std::string& name);
  void SelectLevel(const std::string& name);
  std::string GetLayout();
  std::string GetNextLevel();
  std::string GetUI();
  int32_t GetTimeLimit() { return 0; }
  int32_t GetHintTime();
  int32_t GetReshuffles();
  // A face 1..24 drawn with the level's weights (CrtRand); 0 without weights.
  int32_t DrawRandomRune();

  bool IsLoaded() const { return m_bLoaded; }
  int32_t GetCurrent() const { return m_Current; }
  size_t GetLevelCount() const { return m_Records.size(); }
  const mahjong::MahjongLevelData* GetLevel(size_t i) const { return i < m_Records.size() ? m_Records[i].get() : nullptr; }

 private:
  ZAVRuneData() = default;
  void Ensure() {
    if (!m_bLoaded) LoadData();
  }
  const mahjong::MahjongLevelData* Current();

  bool m_bLoaded = false;
  int32_t m_Current = 0;
  std::vector<std::unique_ptr<mahjong::MahjongLevelData>> m_Records;
};
