#pragma once
// The two widgets that tie a minigame to the interface tree: one inside its panel drives its
// update and drawing, and the root panel that draws the minigame's panel, as a snapshot while
// it zooms or fades.
#include <memory>
#include <string>

#include "ui/ui_sprite.h"
#include "ui/ui_widget.h"

class ZAVMinigameBase;
class ZAVImageCache;

class ZAVMinigameRenderHelper : public ui::UIWidget {
 public:
  static constexpr const char* kName = "__MINIGAME_RENDER_HELPER_WIDGET";
  static constexpr float kMaxVeil = 0.85f;

  ZAVMinigameRenderHelper(ui::UIWidget* parent, const std::string& name);
  ~ZAVMinigameRenderHelper() override;
  // Updates the minigame, or holds it under a rising black veil while a HUD popup is open.
  bool Tick(float dt) override;
  // Draws the minigame in its host's rectangle, then the veil.
  bool Render(bool force) override;
  ui::ScreenCover FirstDrawCover() const override;

  ZAVMinigameBase* m_pMinigame = nullptr;
  float m_Veil = 0.0f;

 private:
  ui::UISprite m_VeilSprite;
};

class ZAVRenderHelper : public ui::UIWidget {
 public:
  explicit ZAVRenderHelper(ZAVMinigameBase* minigame);
  // Lets go of the minigame's panel and leaves the panel list.
  ~ZAVRenderHelper() override;
  // Children first, then the snapshot is rendered again when this frame shows it.
  bool Tick(float dt) override;
  bool Render(bool force) override;
  ui::ScreenCover FirstDrawCover() const override;

  ZAVImageCache* GetSnapshot() const { return m_pSnapshot.get(); }
  // True while the minigame zooms or fades: the snapshot stands in for the panel.
  bool ShowsSnapshot() const;
  // A minigame's next panel: the old one is let go (not deleted), the new one shown and snapshotted.
  void ReplacePanel(ui::UIWidget* oldPanel, ui::UIWidget* newPanel);

 private:
  ZAVMinigameBase* m_pMinigame = nullptr;
  std::unique_ptr<ZAVImageCache> m_pSnapshot;
};
