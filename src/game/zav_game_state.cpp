#include "game/zav_game_state.h"

#include "foundation/console.h"
#include "foundation/log.h"
#include "foundation/resman.h"
#include "foundation/strman.h"
#include "game/item_database.h"
#include "game/zav_game.h"
#include "game/zav_game_zoomin.h"
#include "game/zav_rms.h"
#include "game/zav_vars.h"
#include "gameflow/game_flow_manager.h"
#include "platform/lua/bind.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

constexpr const char* kFirstRoom = "rooms/bedroom.lua";
constexpr int32_t kVarCanSave = 1;
constexpr int32_t kVarSecondsPlayed = 50;

gameflow::TransitionManager& Transitions() { return gameflow::GameFlowManager::GetInstance().GetTransitions(); }

}  // namespace

ZAVGameState::ZAVGameState(camera::AbstractCamera* camera) : UIState(camera, "ui/gameui.ui", "", "") {}

ZAVGameState::~ZAVGameState() {
  if (m_pWorld) m_pWorld->Shutdown();
  delete m_pWorld;
  delete m_pFadeOut;
  delete m_pFadeIn;
  for (RoomTextureRecord* record : m_RoomTextures) delete record;
}

bool ZAVGameState::Enter() {
  UIState::Enter();
  m_bPressOverInterface = false;
  m_bPaused = false;
  ItemDatabase::GetInstance().ReadItems();
  m_pGameScreen = ui::GetUIMan().GetWidget("game_screen");
  if (ui::UIWidget* menu = m_pGameScreen ? m_pGameScreen->GetWidgetByName("MenuBtn") : nullptr) {
    menu->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{this, &ZAVGameState::OnMenuReleased});
  }
  return true;
}

bool ZAVGameState::Exit() {
  UIState::Exit();
  CanSave();
  if (m_pWorld) {
    m_pWorld->Shutdown();
    delete m_pWorld;
    m_pWorld = nullptr;
  }
  return true;
}

bool ZAVGameState::IsInputHeld() const { return Transitions().IsRunning() || IsFading(); }

bool ZAVGameState::Update(float dt) {
  UIState::Update(dt);
  if (m_bPaused || !m_bHasFocus) return true;
  if (m_pWorld) m_pWorld->m_bInputBlocked = IsInputHeld();
  ui::GetUIMan().EnableInput(true);

  if (m_pFadeOut) {
    m_pFadeOut->Update(dt);
    if (m_pFadeOut->IsFinished()) {
      delete m_pFadeOut;
      m_pFadeOut = nullptr;
      if (!m_PendingRoom.empty()) {
        LoadLevelNow(m_PendingRoom);
        if (m_pWorld) m_pWorld->Tick(dt);
        m_PendingRoom.clear();
      }
    }
  } else if (m_pFadeIn) {
    m_pFadeIn->Update(dt);
    if (m_pFadeIn->IsFinished()) {
      delete m_pFadeIn;
      m_pFadeIn = nullptr;
    }
  }

  if (m_pWorld) m_pWorld->Tick(dt);
  // One second of play at a time, at most one step a frame.
  m_SecondCounter -= dt;
  if (m_SecondCounter <= 0.0f) {
    m_SecondCounter += 1.0f;
    ZAVVars::SetInt(kVarSecondsPlayed, ZAVVars::GetInt(kVarSecondsPlayed) + 1);
  }
  return true;
}

bool ZAVGameState::PreUIRender() {
  if (m_pWorld) m_pWorld->Render();
  if (m_pFadeOut)
    m_pFadeOut->Render();
  else if (m_pFadeIn)
    m_pFadeIn->Render();
  return true;
}

bool ZAVGameState::PostUIRender() {
  if (m_pWorld) m_pWorld->RenderOverlays();
  return true;
}

void ZAVGameState::ButtonDown(const input::MouseButtonState& button, const math::Vec2& pos) {
  m_bPressOverInterface = ui::GetUIMan().IsPointOverInteractive(pos);
  if (!m_bPressOverInterface && m_pWorld) m_pWorld->OnMouseDown(button.button, pos);
}

void ZAVGameState::ButtonUp(const input::MouseButtonState& button, const math::Vec2& pos) {
  if (m_bPressOverInterface) {
    m_bPressOverInterface = false;
    if (!m_pWorld || !m_pWorld->IsDraggingInventoryItem()) return;
  }
  if (m_pWorld) m_pWorld->OnMouseUp(button.button, pos);
}

void ZAVGameState::Move(const math::Vec2& oldPos, const math::Vec2& newPos) {
  if (!m_bPaused && m_pWorld) m_pWorld->OnMouseMove(oldPos, newPos);
}

void ZAVGameState::KeyDown(const input::KeyState& key) {
  if (console::Console::GetInstance().IsShown() || ui::GetUIMan().GetEditBox() || m_bPaused || IsInputHeld()) return;
  if (m_pWorld) m_pWorld->TogglePause(key.key);
}

void ZAVGameState::LoadLevel(const std::string& path) {
  if (IsFading()) return;
  m_PendingRoom = path;
  Transitions().CreateTransition("fade", m_pFadeOut, m_pFadeIn);
}

void ZAVGameState::LoadLevelNow(const std::string& path) {
  if (path.empty()) return;
  if (m_pWorld) {
    m_bChangingRooms = true;
    ShutdownLevel();
  }
  m_pWorld = new ZAVGame();
  m_pWorld->Load(path);
  m_bChangingRooms = false;
}

void ZAVGameState::StartGame(bool newGame) {
  if (newGame) NewGame();
  console::Console::GetInstance().Do("GetInventory():Clear()");
  ZAVRMS* rms = ZAVRMS::GetInstance();
  // The inventory of a continued game comes back here, after the clear and before the room.
  if (!newGame && rms) rms->RestoreInventory();
  std::string room = rms ? rms->GetRoomPath() : std::string();
  if (room.empty()) room = kFirstRoom;
  LoadLevelNow(room);
}

void ZAVGameState::ShutdownLevel() {
  if (!m_pWorld) return;
  m_pWorld->m_bSaveOnDestroy = CanSave();
  m_pWorld->Shutdown();
  delete m_pWorld;
  m_pWorld = nullptr;
}

void ZAVGameState::NewGame() {
  if (ZAVRMS* rms = ZAVRMS::GetInstance()) rms->OnProfileCreated(rms->GetCurrentProfile());
  ZAVVars::SetInt(51, 1);
  ItemDatabase::GetInstance().ReadItems();
}

bool ZAVGameState::CanSave() {
  m_bCanSave = !m_pWorld || m_pWorld->IsIdle();
  ZAVVars::SetInt(kVarCanSave, m_bCanSave ? 1 : 0);
  return m_bCanSave;
}

bool ZAVGameState::TrackRoomTextures(RoomTextureRecord* record) {
  RoomTextureRecord* match = nullptr;
  for (size_t i = m_RoomTextures.size(); i-- > 0;) {
    RoomTextureRecord* kept = m_RoomTextures[i];
    if (!match && lang::EqualNoCase(kept->room, record->room)) {
      match = kept;
      continue;
    }
    if (++kept->age > 3) {
      for (const std::string& texture : kept->textures) res::ResMan::GetInstance().UnloadResource(texture);
      delete kept;
      m_RoomTextures.erase(m_RoomTextures.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (match) {
    match->age = 0;
    return true;
  }
  record->age = 0;
  m_RoomTextures.push_back(record);
  return false;
}

void ZAVGameState::CancelDrag() {
  if (m_pWorld) m_pWorld->CancelDrag();
}

void ZAVGameState::OnMenuReleased(void* receiver, int32_t, ui::UIWidget*) {
  auto* self = static_cast<ZAVGameState*>(receiver);
  if (self->m_pWorld && !self->m_pWorld->IsIdle()) return;
  self->CancelDrag();
  console::Console::GetInstance().Do("START_POPUP(\"pause\",\"SettingBG\")");
}

namespace {

ZAVGameState* GetGame() {
  return dynamic_cast<ZAVGameState*>(gameflow::GameFlowManager::GetInstance().Find("game"));
}

ZAVGame* GetRoom() {
  ZAVGameState* game = GetGame();
  return game ? game->GetWorld() : nullptr;
}

// The open close-up, else the room's world.
ZAVGame* GetWorldOrCloseUp() {
  ZAVGame* room = GetRoom();
  if (room && room->GetCloseUp()) return room->GetCloseUp();
  return room;
}

}  // namespace

void ZAVGameState::RegisterLua(lua_State* L) {
  if (!L) return;
  lua::Class<ZAVGameState>(L, "GameState")
      .Method("StartGame", &ZAVGameState::StartGame)
      .Method("LoadLevel", &ZAVGameState::LoadLevel)
      .Method("ShutdownLevel", &ZAVGameState::ShutdownLevel)
      .Method("Pause", &ZAVGameState::Pause)
      .Method("NewGame", &ZAVGameState::NewGame)
      .Method("IsPaused", &ZAVGameState::IsPaused);
  ZAVGame::RegisterLua(L);
  lua::Def(L, "GetGame", &GetGame);
  lua::Def(L, "GetRoom", &GetRoom);
  lua::Def(L, "GetWorld", &GetWorldOrCloseUp);
}
