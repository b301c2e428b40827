#pragma once
// The game's profile store: the engine block under the game's version, followed by
// the game's own sections.
#include "foundation/game_rms.h"

class ZAVRMS : public GameRMS {
 public:
  static constexpr uint32_t kGameVersion = 0x4000080u;

  explicit ZAVRMS(std::string path);
  ~ZAVRMS() override;

  void OnProfileCreated(int32_t index) override;
  bool LoadExtra(util::AbstractFile& file) override;
  bool SaveExtra(util::AbstractFile& file) override;
  void OnProfileDeleted(int32_t index) override;
  void OnReset() override;
  void SpareHook() override;
  uint32_t GetVersion() override { return kGameVersion; }
};
