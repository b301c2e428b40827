#pragma once
// The game's profile store: the engine block under the game's version, followed by
// the game's own sections.
#include <cstdint>

#include "foundation/game_rms.h"

class ZAVRMS : public GameRMS {
 public:
  static constexpr uint32_t kGameVersion = 0x4000080u;
  // Flags shared by all profiles: 0 the story was finished once, 1 to 25 arcade levels,
  // 26 animated cursors (1 on).
  static constexpr int32_t kUnlockCount = 27;
  static constexpr int32_t kUnlockAnimatedCursor = 26;

  explicit ZAVRMS(std::string path);
  ~ZAVRMS() override;

  // The game's store of the running application, or null.
  static ZAVRMS* GetInstance();

  void OnProfileCreated(int32_t index) override;
  bool LoadExtra(util::AbstractFile& file) override;
  bool SaveExtra(util::AbstractFile& file) override;
  void OnProfileDeleted(int32_t index) override;
  void OnReset() override;
  void SpareHook() override;
  uint32_t GetVersion() override { return kGameVersion; }

  // 0 outside 0 .. kUnlockCount - 1; writes there are ignored.
  int32_t GetUnlockFlag(int32_t index) const;
  void SetUnlockFlag(int32_t index, int32_t value);
  bool IsUnlocked(int32_t index) const { return GetUnlockFlag(index) == 1; }

 private:
  int32_t m_unlockFlags[kUnlockCount] = {};
};
