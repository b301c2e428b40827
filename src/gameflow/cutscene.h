#pragma once
// Picture stories: pages of a Lua page file, each a background scene that pans and zooms with a
// title and a story text in the "story" panel, linked by fades. The owner (a game state) loads
// and starts it, then updates and draws it from its own state operations.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "foundation/math.h"
#include "foundation/state_holder.h"
#include "scene/bg_scene.h"

class ImageCache;

namespace ui {
class UIWidget;
}

namespace gameflow {

// One page of a picture story (keys of the same names in the page file).
struct CutscenePage {
  std::string Name;
  std::string BGScene;
  std::string Text;
  std::string Title;
  math::Vec2 From;  // screen fractions (the file gives design pixels)
  math::Vec2 To;
  std::string EnterEffect = "none";
  std::string ExitEffect = "none";
  float PanDuration = 1.0f;
  float SceneDuration = 0.0f;  // kept by the owner, not used here
  std::string Next;
  std::string Prev;
  std::string Voiceover;
  float ScaleDuration = 0.5f;
  float ScaleFrom = 1.2f;
  float ScaleTo = 1.2f;
  int32_t AutoAdvance = 0;
};

enum CutsceneTransitionKind : int32_t {
  CUTSCENE_TRANSITION_NONE = 0,
  CUTSCENE_TRANSITION_FADEIN = 1,
  CUTSCENE_TRANSITION_FADEOUT = 2,
};

// The kind of an effect name, ignoring case; unknown names are "none".
int32_t GetCutsceneTransitionKind(const std::string& name);

// The effect that links two pages: a 0.4 s counter.
class CutsceneTransition {
 public:
  CutsceneTransition() = default;
  virtual ~CutsceneTransition() = default;
  virtual void Render() {}
  virtual bool IsFinished() const { return m_Counter.IsDone(); }
  virtual void OnFinished() {}
  // Advances the counter; true once it has run out.
  virtual bool Update(float dt);

  math::Counter m_Counter{0.4f};
  bool m_bFadeIn = false;
};

// Black over the screen: clearing away (fade-in) or covering the page (fade-out).
class CutsceneTransitionFade : public CutsceneTransition {
 public:
  explicit CutsceneTransitionFade(bool fadeIn) { m_bFadeIn = fadeIn; }
  void Render() override;
  // 0..255: the alpha of the black quad at the counter's present time.
  int32_t GetAlpha() const;
};

// A new fade for "fadein" / "fadeout" (any case); null for anything else.
CutsceneTransition* CreateCutsceneTransition(const std::string& name);

class Cutscene : public script::StateHolder {
 public:
  Cutscene();
  ~Cutscene() override;

  virtual void Load(const std::string& fileName);
  virtual void Start();
  virtual bool Update(float dt);
  virtual bool Render();
  virtual void Reset();
  virtual bool SetPage(const std::string& name);
  virtual bool NextPage();
  virtual bool PrevPage();
  virtual void End();
  virtual void DrawTarget(ImageCache* target, float x, float y, bool additive);
  virtual void SetTexts(const std::string& textKey, const std::string& title);
  virtual void SetScroll(float x, float y);
  virtual void ShowPage(bool loadScene);
  virtual void OnTransitionEnded(CutsceneTransition*) {}
  virtual std::string GetBlankImage();

  const std::vector<std::unique_ptr<CutscenePage>>& GetPages() const { return m_Pages; }
  float GetPageTime() const { return m_PageTime; }
  float GetZoom() const { return m_Zoom; }
  ImageCache* GetTarget() const { return m_pTarget.get(); }
  ui::UIWidget* GetPanel() const { return m_pPanel; }
  ui::UIWidget* GetControls() const { return m_pControls; }

  std::unique_ptr<ImageCache> m_pTarget;
  std::vector<std::unique_ptr<CutscenePage>> m_Pages;
  ui::UIWidget* m_pPanel = nullptr;
  ui::UIWidget* m_pTitle = nullptr;
  ui::UIWidget* m_pText = nullptr;
  ui::UIWidget* m_pTextContainer = nullptr;
  ui::UIWidget* m_pControls = nullptr;
  ui::UIWidget* m_pBtnLeft = nullptr;
  ui::UIWidget* m_pFrame = nullptr;
  std::unique_ptr<CutsceneTransition> m_pEnterTransition;
  std::unique_ptr<CutsceneTransition> m_pExitTransition;
  CutscenePage* m_pCurrentPage = nullptr;
  CutscenePage* m_pPendingPage = nullptr;
  background::BGScene m_Scene;
  float m_PageTime = 0.0f;
  float m_Zoom = 1.2f;

 private:
  void SetControlsActive(bool active);
};

}  // namespace gameflow
