#pragma once
// The common base of the counting games: a round picks `count` different hot spots in a random
// order, previews them, and the player clicks them back in that order. A right round adds one
// item to the next, a wrong click takes one away (never below the first round's size); the game
// is won when the round size reaches the target.
#include <string>
#include <vector>

#include "minigame/zav_minigame_base.h"
#include "platform/lua/weak_target.h"

struct lua_State;

// Scripts reach it through GetCountGame and may keep it: a call on it once it is gone is a
// script error.
class ZAVMinigameCountBase : public ZAVMinigameBase, public lua::WeakTarget {
 public:
  enum CountPhase : int32_t {
    PHASE_IDLE = 0,
    PHASE_PREVIEW = 1,
    PHASE_INPUT = 2,
    PHASE_WRONG_DELAY = 3,
    PHASE_CORRECT_DELAY = 4,
  };

  struct CountItem {
    math::Vec2 position;  // the hot spot's top-left corner
    int32_t order = 0;    // 1..count
    int32_t hotSpot = -1;
    bool clicked = false;
  };

  ZAVMinigameCountBase(ZAVMinigameWorld* world, const std::string& panelName, int32_t number);
  ~ZAVMinigameCountBase() override;

  void InitUI() override;
  void StartLevel() override;
  void Update(float dt) override;
  void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) override;

  // Added operations, in slot order. The item is an index into `m_Items`, -1 for a hot spot
  // outside the round.
  virtual void OnHotSpotClicked(int32_t item);
  // Shows the round's text bubble; each kind builds its round after it.
  virtual void NewRound() { ShowRoundBubble(); }
  virtual void PreviewTick(float dt) {}
  virtual void RenderRound() {}
  virtual void NextPreviewItem() {}
  virtual void OnWrong();
  virtual void OnCorrect();

  // A random hot spot no item of the round uses, or -1 when none is free (logged).
  int32_t PickFreeHotSpot();
  // The round's order shows: an item of it is drawn lit.
  virtual bool IsShowingOrder() const { return m_Phase == PHASE_PREVIEW && m_PreviewIndex >= 0; }
  // The Lua class "CountGame" (IsShowingOrder, IsFadedIn) and the global "GetCountGame" (the
  // running counting game, or nil).
  static void RegisterLuaBindings(lua_State* L);
  // The index of the item on a hot spot, or -1.
  int32_t FindItemOfHotSpot(int32_t hotSpot) const;
  void InitTextBubbles();

  int32_t m_Count = 1;
  int32_t m_Expected = 1;
  int32_t m_PreviewIndex = 0;
  int32_t m_Target = 1;
  int32_t m_StartNumber = 1;
  int32_t m_Round = 1;
  int32_t m_HighestBubble = 0;
  int32_t m_MaxRounds = 0;
  bool m_bFadingIn = false;
  float m_ItemAlpha = 0.0f;  // 0..255
  float m_ItemTimer = 0.0f, m_ItemTime = 1.0f;
  float m_WrongDelay = 2.0f, m_WrongTimer = 0.0f;
  float m_CorrectDelay = 2.0f, m_CorrectTimer = 0.0f;
  std::string m_NoteRoot;
  std::vector<math::Vec2> m_HotSpots;
  std::vector<ui::UIWidget*> m_TextBubbles;
  std::vector<CountItem> m_Items;
  CountPhase m_Phase = PHASE_IDLE;

 protected:
  // The common part of every kind's NewRound: `count` distinct hot spots in a random order.
  void BuildRound();
  // The phase steps and the winning test (after the base update).
  void StepRound(float dt);
  // The click rule once the kind has checked the phase: right order counts, else wrong.
  void ApplyClick(int32_t item);
  void ShowRoundBubble();
  // Hides "note_sound_root_name" and takes its text as the note root.
  void TakeNoteRoot();

 private:
  void TickWrongDelay(float dt);
  void TickCorrectDelay(float dt);
};
