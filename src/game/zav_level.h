#pragma once
// A room: the layers of its room file "rooms/" + name + ".lua" as room items, in drawing
// order, the scenes its "$" layers borrowed and the state word of taken layers.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "foundation/math.h"

struct lua_State;
class WriteLua;
class ZAVGameItem;
namespace background {
class BGScene;
}
namespace vfx {
class LightLayer;
class Lightning;
}

class ZAVLevel {
 public:
  // More layers than this in a room file are not read.
  static constexpr int kMaxLayers = 1024;

  ZAVLevel();
  virtual ~ZAVLevel();
  ZAVLevel(const ZAVLevel&) = delete;
  ZAVLevel& operator=(const ZAVLevel&) = delete;

  // Deletes the items and empties the lists.
  virtual void Unload();
  // The whole room: theme, footsteps and ambience chosen by its name, the saved record of the
  // current profile, its layers less those whose bit of the state word is set, the saved item
  // flags, and its room scripts queued.
  virtual bool Load(const std::string& path);
  // Every layer of the file, for editing and for rooms without saved state.
  virtual bool LoadLayers(const std::string& path);
  // Writes "Items" (name and position of each item in drawing order) and what SaveExtra adds,
  // and saves the room's scenes to their files.
  virtual bool SaveItemLayout(const std::string& path);
  // Clipped to the rectangle when both corners are given.
  virtual void RenderItems(const math::Vec2* clipMin, const math::Vec2* clipMax);
  // True when the first item RenderItems draws covers the whole screen opaquely: the frame
  // needs no clear before it.
  bool CoversScreen() const;
  virtual void LoadExtra(lua_State* L) {}
  virtual void SaveExtra(WriteLua& writer) {}

  void Update(float dt);
  // The topmost enabled, shown, unlocked item opaque under the point; null when that is a
  // layer without item record, or when nothing is hit.
  ZAVGameItem* FindItemAt(const math::Vec2& point) const;
  ZAVGameItem* FindItem(const std::string& name) const;
  void RemoveItemAt(int32_t index);
  void RemoveItem(ZAVGameItem* item);
  background::BGScene* GetCurrentScene() const;
  void AddScene(background::BGScene* scene) { m_Scenes.push_back(scene); }
  // Appends the sound of that name (0, the empty sound, when there is none) to the ambience.
  void AddAmbient(const std::string& soundName);
  bool IsStateBitSet(int32_t bit) const { return (m_StateWord >> (static_cast<uint32_t>(bit) & 31u)) & 1u; }
  void SetLightEnabled(bool enabled) { m_bLightEnabled = enabled; }
  bool ToggleLight() { return m_bLightEnabled = !m_bLightEnabled; }
  // The room scripts of the room file: queued with their delays (those that run once only on
  // the first visit), the room not ready until the longest delay; or cancelled while waiting.
  void QueueRoomScripts(const std::string& path);
  void CancelRoomScripts(const std::string& path);

  // The text between the first "/" and the last "." of a room path; empty when there is none.
  static std::string RoomNameOf(const std::string& path);

  std::string m_Path;
  std::string m_Name;
  std::vector<ZAVGameItem*> m_Items;  // owned; drawn first to last, the last on top
  ZAVGameItem* m_pHoveredItem = nullptr;
  math::Vec2 m_Offset{0.0f, 0.0f};
  uint32_t m_StateWord = 0;
  bool m_bVisited = false;
  bool m_bHasInventoryItems = false;
  bool m_bCleared = false;
  bool m_bLightEnabled = false;
  math::Vec2 m_LightPos{0.0f, 0.0f};
  uint32_t m_CurrentScene = 0;
  std::vector<background::BGScene*> m_Scenes;  // borrowed by the items, not owned
  std::vector<std::string> m_LayerNames;       // room-file order: position i is state bit i
  vfx::LightLayer* m_pLightLayer = nullptr;  // made and drawn by the playing world
  // Set by the layer reader: the room file ran, and every layer of it was read as written.
  bool m_bFileRead = false;
  bool m_bReadWhole = false;
  bool m_bReady = true;
  math::Counter m_ScriptHold;
  math::Counter m_AmbientTimer;
  std::vector<int32_t> m_AmbientSounds;  // sound indexes of the game's audio data
  int32_t m_FootstepSound = 0;           // 0: none
  // Set by the playing world: the destructor records the room and the inventory and writes
  // the save file.
  bool m_bSaveOnDestroy = false;
  vfx::Lightning* m_pLightning = nullptr;  // owned

 private:
  void ChooseAudio();
  // Makes the items of the file's "Layers"; with the state word taken layers are skipped.
  bool ReadLayers(const std::string& path, bool useState);
};
