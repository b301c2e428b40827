#pragma once
// Story dialogues over a room: a speaker portrait slides in from the left edge beside a text
// panel; each click turns to the next record of the chain, the last one closes the pop-up and
// the portrait slides out; then the owner runs the collected end scripts.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/math.h"
#include "foundation/named_set.h"
#include "foundation/state_holder.h"

class ZAVGame;

namespace ui {
class UIWidget;
}

class ZAVCutscene {
 public:
  // One entry of STORY_DATA.
  struct StoryData {
    std::string Name;
    std::string Text;
    std::string NextText;
    std::string Portrait;
    std::string EndScript;
  };

  enum State : int32_t { kSlidingIn = 0, kReading = 1, kSlidingOut = 2, kOpening = 3 };

  ZAVCutscene(const std::string& storyName, ZAVGame* world);
  virtual ~ZAVCutscene();
  ZAVCutscene(const ZAVCutscene&) = delete;
  ZAVCutscene& operator=(const ZAVCutscene&) = delete;

  void Update(float dt);
  // Every mouse release while the dialogue exists; only the reading state turns pages.
  virtual void MouseButtonPressed(int32_t button, const math::Vec2& point);
  // Queues the end scripts, in the order their records were shown.
  void RunEndScripts();
  bool IsDone() const { return m_bDone; }
  void BringToFront();

  bool m_bDone = false;
  bool m_bStarted = false;
  ui::UIWidget* m_pPanel = nullptr;
  ui::UIWidget* m_pTextPanel = nullptr;
  ui::UIWidget* m_pTextContent = nullptr;
  ui::UIWidget* m_pPortrait = nullptr;
  ui::UIWidget* m_pParticlePanel = nullptr;
  math::Vec2 m_PortraitPos;
  math::Vec2 m_PortraitRest;
  std::vector<std::string> m_EndScripts;
  ZAVGame* m_pWorld = nullptr;
  int32_t m_State = kOpening;
  std::string m_StoryName;
  const StoryData* m_pCurrentStory = nullptr;

 private:
  void ShowStory();
  // Without its widgets or records the dialogue cannot be shown: it ends at once, keeping the
  // end scripts of its chain so that the story goes on.
  void FinishUnshown();
  void MovePortrait();
};

// The table STORY_DATA of "infos/story_data.lua", by record name (case ignored).
class ZAVCutsceneData : public script::StateHolder {
 public:
  static constexpr const char* kFile = "infos/story_data.lua";

  static ZAVCutsceneData& GetInstance();

  ZAVCutsceneData();
  // Reads the file again; the first record of a name wins, nameless ones are dropped.
  bool Load(const std::string& fileName = kFile);
  const ZAVCutscene::StoryData* Find(const std::string& name) const;
  size_t Count() const { return m_Stories.Count(); }

 private:
  num::NamedSet<ZAVCutscene::StoryData*> m_Stories;
};
