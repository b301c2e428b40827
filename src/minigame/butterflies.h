#pragma once
// The butterflies: a swarm flies between the panel's land spots and rests there; two of one kind
// clicked one after the other make a pair; clicking the one without a partner, last, solves it.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/named_set.h"
#include "foundation/state_holder.h"
#include "minigame/pair_match.h"

namespace background {
class BGScene;
}

class ZAVMinigameButterflies : public ZAVMinigamePairMatchingBase {
 public:
  // One level of "BUTTERFLY_DATA".
  struct ButterflyLevelData {
    std::string Name;
    std::string UI = "butterfly";
    std::string Image = "butterfly_";
    int32_t Count = 30;
    int32_t Types = 10;
    float SpeedMin = 0.3f;
    float SpeedMax = 0.5f;
    float SitTimeMin = 7.0f;
    float SitTimeMax = 10.0f;
    float MaxSine = 0.05f;
    float BobHeight = 0.0125f;
  };
  // Pairs made at most, whatever a level's Count asks.
  static constexpr int32_t kMaxPairs = 500;
  // The speed of a level that is not found, and of butterflies whose level gives them none above 0.
  static constexpr float kFallbackSpeed = 0.03f;

  ZAVMinigameButterflies(ZAVMinigameWorld* world, const std::string& levelName, int32_t number);
  ~ZAVMinigameButterflies() override;

  void StartLevel() override;
  void Update(float dt) override;
  void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) override;

  // A random point of the panel's "spawn_area", else of the screen.
  math::Vec2 SpawnPoint();
  // One butterfly's rest, flight and wrap for a frame.
  void UpdateButterfly(MatchItem& item, float dt);

  const ButterflyLevelData& GetLevel() const { return *m_pLevel; }

 private:
  MatchItem* MakeButterfly(int32_t kind);

  std::unique_ptr<background::BGScene> m_pScene;
  const ButterflyLevelData* m_pLevel = nullptr;
  std::unique_ptr<ButterflyLevelData> m_pFallback;
  std::string m_LevelName;
};

// The levels of "infos/butterfly_data.lua", by name (case ignored).
class ZAVMinigameButterfliesData : public script::StateHolder {
 public:
  static constexpr const char* kFile = "infos/butterfly_data.lua";

  static ZAVMinigameButterfliesData& GetInstance();

  // Reads "BUTTERFLY_DATA"; a record without a Name, or with a Name already held, is left out.
  bool Load(const std::string& fileName = kFile);
  const ZAVMinigameButterflies::ButterflyLevelData* Find(const std::string& name) const { return m_Levels.Find(name); }

 private:
  num::NamedSet<ZAVMinigameButterflies::ButterflyLevelData*> m_Levels;
};
