#pragma once
// The part swap: a picture made of part widgets whose images are scrambled within groups; two
// parts of one group clicked in turn exchange their images until every part shows its own.
#include <memory>
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "minigame/zav_minigame_base.h"
#include "ui/ui_sprite.h"

class ZAVMinigamePartSwap : public ZAVMinigameBase {
 public:
  struct Part {
    int32_t group = 0;
    bool locked = false;
    ui::UIWidget* widget = nullptr;
    ui::UISprite fade;  // the image shown before the last exchange
    math::Counter fadeTimer{0.5f};
    Part() { fadeTimer.SetRemaining(-1.0f); }
  };

  static constexpr int32_t kScrambleRetries = 10;

  ZAVMinigamePartSwap(ZAVMinigameWorld* world, const std::string& kind, const std::string& panelName, int32_t number);
  // Every part gets its right image back and a white tint.
  ~ZAVMinigamePartSwap() override;
  void InitUI() override;
  void StartLevel() override;
  void Update(float dt) override;
  void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) override;
  void OnMouseUp(int32_t button, const math::Vec2& position) override;
  // The base's skip; then every part shows its right image (cross-fading when fading is on), so
  // a skipped picture is seen whole as a solved one is.
  void Skip() override;
  bool CheckSolution(bool silent) override;
  void ResetPuzzle() override;

  // Exchanges the images of two parts, cross-fading when fading is on.
  void SwapParts(size_t a, size_t b);
  const std::string& ImageOf(size_t part) const;
  bool IsFadeRunning(const Part& part) const { return m_bFading && part.fadeTimer.GetRemaining() >= 0.0f; }

  std::vector<std::unique_ptr<Part>> m_Parts;
  std::vector<std::string> m_RightImages;
  std::vector<std::string> m_StartImages;
  std::vector<int32_t> m_GroupSizes;
  std::string m_SwapSound;
  int32_t m_Selected = -1;
  bool m_bLocking = false;
  bool m_bFading = false;

 private:
  void Scramble();
  void StartFade(Part& part);
};
