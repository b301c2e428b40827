#pragma once
// The "game" state: the screen on which the rooms are played. Owns the playing world of the
// current room, loads rooms behind a "fade" pair, passes mouse and keys to the world, counts
// the seconds played, shows picture stories over the room, pauses, and decides whether the
// game may be saved.
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "gameflow/ui_state.h"

struct lua_State;
class ZAVGame;
namespace background {
class BGEditor;
}  // namespace background
namespace gameflow {
class Cutscene;
struct CutscenePage;
}  // namespace gameflow

// The textures of the picture layers of a recently loaded room, and the loads since.
struct RoomTextureRecord {
  std::string room;
  int32_t age = 0;
  std::vector<std::string> textures;
};

class ZAVGameState : public gameflow::UIState {
 public:
  static constexpr float kSkipDelay = 5.0f;

  explicit ZAVGameState(camera::AbstractCamera* camera);
  ~ZAVGameState() override;

  bool Enter() override;
  bool Exit() override;
  bool Update(float dt) override;
  bool PreUIRender() override;
  bool PostUIRender() override;
  // A room whose background covers the screen, while no story page is shown.
  bool WorldCoversScreen() const override;
  void OnFocusGained() override { m_bHasFocus = true; }
  void OnFocusLost() override { m_bHasFocus = false; }

  void ButtonDown(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void ButtonUp(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void ButtonHeld(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void Wheel(int32_t step, const math::Vec2& pos) override;
  void Move(const math::Vec2& oldPos, const math::Vec2& newPos) override;
  void Drag(const math::Vec2& dragStart, const math::Vec2& pos) override;
  void DragEnd(const math::Vec2& dragStart, const math::Vec2& pos) override;
  void KeyDown(const input::KeyState& key) override;
  void KeyHeld(const input::KeyState& key) override;

  // Starts the fade pair; the room loads when the screen is covered. Ignored during a fade.
  void LoadLevel(const std::string& path);
  // Replaces the world by a new one of that room at once.
  void LoadLevelNow(const std::string& path);
  // The profile's room (or the bedroom) at once; a new game resets the profile first.
  void StartGame(bool newGame);
  void ShutdownLevel();
  void NewGame();
  void Pause(bool paused) { m_bPaused = paused; }
  bool IsPaused() const { return m_bPaused; }
  // False while a picture story shows or the world is not idle; stored in profile variable 1.
  bool CanSave();
  bool GetLastCanSave() const { return m_bCanSave; }
  bool CanShowPause() const;
  void CancelDrag();
  bool IsChangingRoom() const { return m_bChangingRooms; }
  bool IsFading() const { return m_pFadeOut || m_pFadeIn; }

  // Picture stories over the room: the pages of that name, played by the "story" state's
  // cut-scene player.
  void StartPictureCutscene(const std::string& name);
  void EndStory();
  bool IsStoryShowing() const { return m_pStory != nullptr; }

  // Takes the record of a loaded room: true when the room is tracked already (the caller
  // keeps its record). Rooms not loaded for four loads have their textures unloaded.
  bool TrackRoomTextures(RoomTextureRecord* record);
  const std::vector<RoomTextureRecord*>& GetRoomTextures() const { return m_RoomTextures; }

  ZAVGame* GetWorld() const { return m_pWorld; }
  float GetSecondCounter() const { return m_SecondCounter; }
  bool HasFocus() const { return m_bHasFocus; }
  ui::UIWidget* GetSkipButton() const { return m_pSkipButton; }

  // The class "GameState" and the globals "GetGame", "GetRoom", "GetWorld", "GetAudio" and
  // "GetBGEditor".
  static void RegisterLua(lua_State* L);

  // Widget handlers.
  static void OnMenuReleased(void* receiver, int32_t event, ui::UIWidget* widget);
  static void OnJournalReleased(void* receiver, int32_t event, ui::UIWidget* widget);
  static void OnHelpReleased(void* receiver, int32_t event, ui::UIWidget* widget);
  static void OnSkipReleased(void* receiver, int32_t event, ui::UIWidget* widget);

 private:
  bool IsInputHeld() const;
  bool IsKeyIgnored() const;
  void SetupPanels();
  // The next page of the story; its end after the last one.
  void NextStoryPage();

  bool m_bPaused = false;
  ZAVGame* m_pWorld = nullptr;
  bool m_bPressOverInterface = false;
  bool m_bHasFocus = true;
  bool m_bCanSave = true;
  float m_SecondCounter = 0.0f;
  std::vector<RoomTextureRecord*> m_RoomTextures;  // owned
  gameflow::GameTransition* m_pFadeOut = nullptr;
  gameflow::GameTransition* m_pFadeIn = nullptr;
  std::string m_PendingRoom;
  ui::UIWidget* m_pGameScreen = nullptr;
  ui::UIWidget* m_pMenuBtn = nullptr;
  ui::UIWidget* m_pJournalBtn = nullptr;
  ui::UIWidget* m_pStoryPanel = nullptr;
  ui::UIWidget* m_pSkipButton = nullptr;
  math::Counter m_SkipDelay;
  gameflow::Cutscene* m_pStory = nullptr;
  gameflow::CutscenePage* m_pStoryPage = nullptr;
  bool m_bChangingRooms = false;
};

// The editor of the current scene of the open close-up, else of the room (the script call
// "GetBGEditor"); null without a state, world, scene or open editor.
background::BGEditor* GetBGEditor();
