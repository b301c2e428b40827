#pragma once
// The demo's picture story, registered as "story": the pages of "infos/cutscene.lua" on the
// panel "story". A click, Space or the end of a page's time turns the page; the left button
// goes back; Escape or the last page ends the story through the script "OnStoryEnd()".
#include <memory>

#include "gameflow/cutscene.h"
#include "gameflow/ui_state.h"

class ZAVStoryDemoState : public gameflow::UIState {
 public:
  explicit ZAVStoryDemoState(camera::AbstractCamera* camera);
  ~ZAVStoryDemoState() override;

  bool Enter() override;
  bool Exit() override;
  bool Update(float dt) override;
  bool PreUIRender() override;
  void ButtonUp(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void KeyDown(const input::KeyState& key) override;

  gameflow::Cutscene* GetCutscene() const { return m_pCutscene.get(); }

 private:
  // Turns to the next page; past the last one the story ends.
  void Advance();
  void Finish();
  static void OnLeftReleased(void* receiver, int32_t event, ui::UIWidget* widget);
  static void OnRightReleased(void* receiver, int32_t event, ui::UIWidget* widget);

  std::unique_ptr<gameflow::Cutscene> m_pCutscene;
  bool m_bFinished = false;
};
