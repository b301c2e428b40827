#pragma once
// The tripeaks minigame: one card table at a time, boards named by TRIPEAKS_DATA in
// "infos/tripeaks_data.lua" and chained through their NextLevel; short clicks play cards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/math.h"
#include "foundation/record_table.h"
#include "minigame/zav_minigame_base.h"
#include "platform/lua/weak_target.h"

struct lua_State;
class ZAVTriTable;

struct TripeaksLevelData {
  std::string Name;
  std::string Layout;
  std::string NextLevel;
  int32_t Decks = 0;  // waste piles
  int32_t Suit = 0;   // 1 moon, 2 number, 3 stars, 0 anything else
};

// Scripts reach it through GetTripeaks and may keep it: a call on it once it is gone is a
// script error.
class ZAVMinigameTripeaks : public ZAVMinigameBase, public lua::WeakTarget {
 public:
  using TripeaksLevelData = ::TripeaksLevelData;

  ZAVMinigameTripeaks(ZAVMinigameWorld* world, const std::string& panelName, const std::string& recordName,
                      int32_t number);
  ~ZAVMinigameTripeaks() override;

  void InitUI() override;
  void StartLevel() override { Restart(); }
  void Update(float dt) override;
  void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) override;
  bool CoversScreen() const override;
  void OnKeyDown(int32_t key) override;
  void OnMouseDown(int32_t button, const math::Vec2& position) override;
  void OnMouseUp(int32_t button, const math::Vec2& position) override;
  std::string GetRenderWindowName() override { return "render_window"; }
  virtual void SetLevel(int32_t n);
  virtual void LevelOver(bool, bool) {}

  // A record that can be played: known, with a layout and one or two waste piles. Otherwise a
  // log line tells why.
  static bool IsPlayable(const TripeaksLevelData* record, const std::string& name);
  void LoadLevel(const std::string& recordName, const std::string& background);
  void LoadNextLevel(bool forward);
  void SaveLevel(const std::string& file);
  void ShutdownLevel();
  void ClearAll();
  void Restart();
  ZAVTriTable* GetTable() const { return m_pTable.get(); }

  // "TriTable" and "ZAVMinigameTripeaks", and the global "GetTripeaks" that the editor scripts
  // reach the running game through.
  static void RegisterLuaBindings(lua_State* L);

  math::Vec2 m_MouseDownPos;
  uint32_t m_MouseDownTime = 0xFFFFFFFFu;
  // Milliseconds of the system's tick count (replaced in tests).
  uint32_t (*m_pTicks)() = nullptr;
  std::unique_ptr<ZAVTriTable> m_pTable;
  ui::UIWidget* m_pRestartButton = nullptr;
  ui::UIWidget* m_pReshuffleButton = nullptr;
  const TripeaksLevelData* m_pRecord = nullptr;
};

class ZAVMinigameTripeaksData : public script::NamedRecordTable<ZAVMinigameTripeaksData, TripeaksLevelData> {
 public:
  static constexpr const char* kFile = "infos/tripeaks_data.lua";
  static constexpr const char* kTable = "TRIPEAKS_DATA";
  // "moon" 1, "number" 2, "stars" 3 (case ignored), anything else 0.
  static int32_t SuitOf(const std::string& word);

  bool Read(const script::LuaObject& entry, TripeaksLevelData& r, const std::string& fileName);
};

// The tripeaks kind's builder in the minigame factory.
void RegisterTripeaksKinds();
// The Lua classes of tripeaks in the console's state.
void RegisterTripeaksLua();
