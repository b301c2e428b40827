/*
 * Loads a room from its Lua room file into owned room items, chooses its music theme, footstep and
 * ambient sounds by room name, and queues its room scripts. Load reads the profile's saved record
 * before the layers, because the state word it restores decides which layers are skipped. Update
 * plays ambience and deletes items whose pickup fade has ended. RemoveItemAt only sets state bits
 * and starts that fade. Hit tests walk the items from the top of the drawing order down, and the
 * destructor can save the room before freeing everything.
 */
#include "game/zav_level.h"

#include <algorithm>

#include <lua.hpp>

#include "audio/audio_manager.h"
#include "foundation/crt_rand.h"
#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/strman.h"
#include "foundation/write_lua.h"
#include "game/zav_audio_data.h"
#include "game/zav_game_item.h"
#include "game/zav_game_state.h"
#include "game/zav_rms.h"
#include "gameflow/game_flow_manager.h"
#include "minigame/room_script_data.h"
#include "scene/bg_scene.h"
#include "scene/lightning.h"

namespace {

enum Theme : int32_t { THEME_UNDERGROUND = 1, THEME_OUTDOOR = 2, THEME_INDOOR = 3 };
enum Sound : int32_t {
  SOUND_BIRD_1 = 1,
  SOUND_BIRD_2 = 2,
  SOUND_FIRE = 3,
  SOUND_LEAVES = 4,
  SOUND_WATER = 5,
  SOUND_WIND = 6,
  SOUND_STEPS_SOFT_1 = 34,
  SOUND_STEPS_SOFT_2 = 35,
  SOUND_STEPS_HARD_1 = 36,
};

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (lang::EqualNoCase(name, n)) return true;
  return false;
}

}  // namespace

ZAVLevel::ZAVLevel() {
  // The first ambient sound comes after 0 to 2 seconds; later ones come after 10 to 14 seconds
  // (see Update).
  m_AmbientTimer.Start(static_cast<float>(CrtRand() % 3));
  // The room's bolt: long, jagged, thick, with short dim branches.
  m_pLightning = new vfx::Lightning(0);
  m_pLightning->m_InitialOffset = 0.3f;
  m_pLightning->m_OffsetDecay = 0.9f;
  m_pLightning->m_BranchChance = 15;
  m_pLightning->m_BranchSpread = 0.2f;
  m_pLightning->m_BranchBrightness = 0.3f;
  m_pLightning->m_BranchLength = 0.15f;
  m_pLightning->m_Thickness = 5.5f;
}

ZAVLevel::~ZAVLevel() {
  if (m_bSaveOnDestroy) {
    if (ZAVRMS* rms = ZAVRMS::GetInstance()) {
      rms->SaveRoomState(*this);
      rms->SaveInventory();
      rms->Save();
    }
  }
  Unload();
  delete m_pLightning;
}

void ZAVLevel::Unload() {
  // Room scripts still waiting on their delay would otherwise run against a room that is gone.
  if (!m_Path.empty()) CancelRoomScripts(m_Path);
  m_pHoveredItem = nullptr;
  for (ZAVGameItem* item : m_Items) delete item;
  m_Items.clear();
  m_LayerNames.clear();
  m_Scenes.clear();
  m_AmbientSounds.clear();
}

std::string ZAVLevel::RoomNameOf(const std::string& path) {
  const size_t slash = path.find('/');
  const size_t dot = path.rfind('.');
  // For example, "rooms/garden.lua" gives "garden" and "a/b/c.lua" gives "b/c". With no slash, no
  // dot, or a dot before the slash, the result is empty.
  if (slash == std::string::npos || dot == std::string::npos || dot <= slash) return std::string();
  return path.substr(slash + 1, dot - slash - 1);
}

bool ZAVLevel::Load(const std::string& path) {
  m_Name = RoomNameOf(path);
  ZAVRMS* rms = ZAVRMS::GetInstance();
  // This runs before ReadLayers so the saved state word can hide taken layers. ChooseAudio depends
  // only on m_Name.
  if (rms) rms->LoadRoomSettings(*this);
  ChooseAudio();
  auto* game = dynamic_cast<ZAVGameState*>(gameflow::GameFlowManager::GetInstance().Find("game"));
  // A step into the room when it replaces another.
  if (game && game->IsChangingRoom() && m_FootstepSound != 0)
    if (audio::AudioManager* audio = audio::AudioManager::GetInstance())
      audio->PlaySoundByIndex(m_FootstepSound, true, 1.0f);
  if (!ReadLayers(path, true)) return false;
  QueueRoomScripts(path);
  // The game state keeps the room's textures for a few more room loads.
  if (game) {
    auto* record = new RoomTextureRecord{m_Name, 0, {}};
    for (const ZAVGameItem* item : m_Items)
      if (!item->m_ImagePath.empty()) record->textures.push_back(item->m_ImagePath);
    // When TrackRoomTextures returns true, the record is deleted here; otherwise it is not freed
    // here.
    if (game->TrackRoomTextures(record)) delete record;
  }
  return true;
}

void ZAVLevel::QueueRoomScripts(const std::string& path) {
  std::vector<const RoomScript*> records;
  RoomScriptData::GetInstance().FindByRoom(path, records, "rooms/", ".lua");
  for (const RoomScript* r : records) {
    // Scripts that run once are skipped on later visits. Each queued script marks the room as not
    // ready.
    if (!r->AlwaysRunScript && m_bVisited) continue;
    m_bReady = false;
    // The hold only ever lengthens, so it ends with the longest delay. With delays 2 and 5 in
    // either order, it ends up at 5.
    if (r->Delay > m_ScriptHold.GetDuration()) m_ScriptHold.Start(r->Delay);
    gameflow::GameFlowManager::GetInstance().DelayScript(r->Script, r->Delay, "");
  }
}

void ZAVLevel::CancelRoomScripts(const std::string& path) {
  std::vector<const RoomScript*> records;
  RoomScriptData::GetInstance().FindByRoom(path, records, "rooms/", ".lua");
  for (const RoomScript* r : records) gameflow::GameFlowManager::GetInstance().CancelDelayScript(r->Script);
}

void ZAVLevel::ChooseAudio() {
  audio::AudioManager* audio = audio::AudioManager::GetInstance();
  m_FootstepSound = 0;
  if (IsOneOf(m_Name, {"garden", "pond_area", "outside_carriage_house", "carriage_house", "observatory",
                       "alchemy_lab"})) {
    audio->SetThemeByIndex(THEME_OUTDOOR, true);
    m_FootstepSound = SOUND_STEPS_SOFT_1;
    // The garden also gets leaves below, so its ambience list is birds, birds, wind and leaves.
    m_AmbientSounds.insert(m_AmbientSounds.end(), {SOUND_BIRD_1, SOUND_BIRD_2, SOUND_WIND});
  } else if (IsOneOf(m_Name, {"gambling_den", "secret_passage", "secret_library"})) {
    audio->SetThemeByIndex(THEME_UNDERGROUND, true);
    m_FootstepSound = SOUND_STEPS_SOFT_2;
  } else if (IsOneOf(m_Name, {"bedroom", "south_tower_landing", "chamber_maid", "south_tower_lobby", "wine_cellar",
                              "kitchen", "pantry", "hallway", "parlor", "reverse_parlor", "entrance_hall",
                              "great_hall_right", "great_hall_left", "second_floor_landing", "art_gallery",
                              "north_tower_lobby"})) {
    audio->SetThemeByIndex(THEME_INDOOR, true);
    m_FootstepSound = SOUND_STEPS_HARD_1;
  }
  // These four compare as written.
  if (m_Name == "balcony") {
    m_AmbientSounds.push_back(SOUND_WIND);
    m_FootstepSound = SOUND_STEPS_HARD_1;
  }
  if (m_Name == "garden") m_AmbientSounds.push_back(SOUND_LEAVES);
  if (m_Name == "alchemylab") m_AmbientSounds.push_back(SOUND_FIRE);
  if (m_Name == "pondarea") m_AmbientSounds.push_back(SOUND_WATER);
}

void ZAVLevel::AddAmbient(const std::string& soundName) {
  m_AmbientSounds.push_back(ZAVAudioData::GetInstance()->FindSound(soundName));
}

bool ZAVLevel::LoadLayers(const std::string& path) { return ReadLayers(path, false); }

bool ZAVLevel::ReadLayers(const std::string& path, bool useState) {
  m_Path = path;
  // Both flags start false so a failed read leaves them false.
  m_bFileRead = m_bReadWhole = false;
  lua_State* L = script::CreateDataState();
  if (!L || !script::RunScriptFile(L, path)) {
    LOG_ERROR << "Unable to load script " << path << "!";
    script::CloseLuaState(L);
    return false;
  }
  m_bFileRead = true;
  bool whole = true;
  const script::LuaObject layers = script::GetGlobal(L, "Layers");
  int count = layers.GetLength();
  // A missing table has length 0 here as well, so one warning covers both cases.
  if (!layers.IsTable() || count == 0) {
    LOG_WARNING << path << ": the room has no Layers";
    whole = false;
  }
  if (count > kMaxLayers) {
    LOG_WARNING << path << ": " << count << " Layers, only the first " << kMaxLayers << " are read";
    count = kMaxLayers;
    whole = false;
  }
  // Lua arrays start at 1. Layer i corresponds to state bit i - 1.
  for (int i = 1; i <= count; ++i) {
    const script::LuaObject entry = layers[i];
    const std::string where = "Layers[" + std::to_string(i) + "]";
    if (!entry.IsTable()) {
      LOG_WARNING << path << ": " << where << " is a " << script::TypeName(entry.Type()) << ", not a table";
      whole = false;
      continue;
    }
    for (const char* key : {"Name", "Image", "BlendMode"})
      whole = script::CheckField(entry, key, LUA_TSTRING, path, where) && whole;
    for (const char* key : {"X", "Y", "Width", "Height", "LayerID"})
      whole = script::CheckField(entry, key, LUA_TNUMBER, path, where) && whole;
    const std::string name = script::GetString(entry, "Name", "");
    const std::string blend = script::GetString(entry, "BlendMode", "");
    auto* item = new ZAVGameItem(this);
    item->Init(name, script::GetString(entry, "Image", ""), script::GetInt(entry, "X", 0),
               script::GetInt(entry, "Y", 0), script::GetInt(entry, "Width", 0), script::GetInt(entry, "Height", 0),
               script::GetInt(entry, "LayerID", 0));
    // Any other blend string leaves the item's default draw mode.
    if (blend == "BlendMode.MULTIPLY")
      item->m_DrawMode = 1;
    else if (blend == "BlendMode.SCREEN")
      item->m_DrawMode = 2;
    // The name is recorded before the state check, so skipped layers still hold their position and
    // position i stays aligned with state bit i.
    m_LayerNames.push_back(item->m_Name);
    if (useState) {
      // This is set even when the layer is then skipped as taken.
      if (item->IsInventoryItem()) m_bHasInventoryItems = true;
      // IsStateBitSet masks the bit with 31, so layer 33 and layer 1 share a bit.
      if (IsStateBitSet(i - 1)) {
        delete item;
        continue;
      }
    }
    m_Items.push_back(item);
  }
  m_bReadWhole = whole;
  LoadExtra(L);
  if (useState)
    if (ZAVRMS* rms = ZAVRMS::GetInstance()) rms->RestoreRoomItems(*this);
  // A higher LayerID is drawn earlier, so it sits further back. Items with equal LayerIDs keep
  // their file order because the sort is stable.
  std::stable_sort(m_Items.begin(), m_Items.end(),
                   [](const ZAVGameItem* a, const ZAVGameItem* b) { return a->m_LayerID > b->m_LayerID; });
  script::CloseLuaState(L);
  return true;
}

bool ZAVLevel::SaveItemLayout(const std::string& path) {
  WriteLua writer;
  if (!writer.Open(path)) return false;
  writer.BeginTable("Items");
  for (const ZAVGameItem* item : m_Items) {
    writer.BeginTable("");
    writer.WriteString("Name", item->m_Name);
    writer.WriteVec2("Pos", item->m_Sprite.m_Pos);
    // Each item's table holds only its name and its sprite position.
    writer.EndTable(true);
  }
  writer.EndTable(false);
  SaveExtra(writer);
  for (background::BGScene* scene : m_Scenes)
    if (scene) scene->Save(scene->GetFileName());
  writer.Close();
  return true;
}

void ZAVLevel::RenderItems(const math::Vec2* clipMin, const math::Vec2* clipMax) {
  for (ZAVGameItem* item : m_Items) {
    if (!item->IsEnabled() || item->m_bLocked) continue;
    item->Render(m_Offset, clipMin, clipMax);
    if (item->IsGlowActive()) item->RenderGlow(m_Offset, clipMin, clipMax);
  }
}

bool ZAVLevel::CoversScreen() const {
  for (const ZAVGameItem* item : m_Items)
    if (item->IsEnabled() && !item->m_bLocked) return item->CoversScreen(m_Offset);
  return false;
}

void ZAVLevel::Update(float dt) {
  if (m_pLightning) m_pLightning->Update(dt);
  m_AmbientTimer.Advance(dt);
  // With no ambient sounds the timer is never restarted and keeps running below zero.
  if (m_AmbientTimer.GetRemaining() < 0.0f && !m_AmbientSounds.empty()) {
    m_AmbientTimer.Start(static_cast<float>(10 + CrtRand() % 5));
    const size_t pick = static_cast<size_t>(CrtRand()) % m_AmbientSounds.size();
    audio::AudioManager::GetInstance()->PlaySoundByIndex(m_AmbientSounds[pick], true, 1.0f);
  }
  // The index advances only when no item was erased, because erasing shifts the next item into
  // slot i.
  for (size_t i = 0; i < m_Items.size();) {
    ZAVGameItem* item = m_Items[i];
    if (item->IsEnabled()) {
      item->Update(dt);
      // A taken item is deleted only after its fade has reached zero alpha.
      if (item->m_bTaken && item->m_Alpha <= 0.0f) {
        if (m_pHoveredItem == item) m_pHoveredItem = nullptr;
        delete item;
        m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
    }
    ++i;
  }
}

ZAVGameItem* ZAVLevel::FindItemAt(const math::Vec2& point) const {
  // The point is moved into room space, the inverse of the offset used when rendering.
  const math::Vec2 local = point - m_Offset;
  for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it) {
    ZAVGameItem* item = *it;
    if (!item->IsEnabled() || !item->IsShown() || item->m_bLocked) continue;
    // The topmost hit decides. A hit layer without item data returns null and does not let the
    // search reach items beneath it.
    if (item->HitTest(local)) return item->m_pItemData ? item : nullptr;
  }
  return nullptr;
}

ZAVGameItem* ZAVLevel::FindItem(const std::string& name) const {
  // Searching from the end means that among items with the same name, the one drawn on top is
  // found.
  for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it)
    if (lang::EqualNoCase((*it)->m_Name, name)) return *it;
  return nullptr;
}

void ZAVLevel::RemoveItemAt(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(m_Items.size())) return;
  ZAVGameItem* item = m_Items[static_cast<size_t>(index)];
  for (size_t i = 0; i < m_LayerNames.size(); ++i)
    if (m_LayerNames[i] == item->m_Name) m_StateWord |= 1u << (i & 31u);
  if (m_pHoveredItem == item) m_pHoveredItem = nullptr;
  // The item stays in m_Items until its fade finishes; Update then deletes it.
  item->StartPickupFade();
}

void ZAVLevel::RemoveItem(ZAVGameItem* item) {
  auto it = std::find(m_Items.begin(), m_Items.end(), item);
  if (it != m_Items.end()) RemoveItemAt(static_cast<int32_t>(it - m_Items.begin()));
}

background::BGScene* ZAVLevel::GetCurrentScene() const {
  if (m_Scenes.empty()) return nullptr;
  // The index wraps around, so any value of m_CurrentScene picks a valid scene.
  return m_Scenes[m_CurrentScene % m_Scenes.size()];
}
