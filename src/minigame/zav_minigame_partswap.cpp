/*
 * Runs a picture puzzle made from the panel's own widgets. InitUI reads groups of part widgets
 * under parts_panel and records each part's current image as its right one. Scramble then
 * exchanges images within each group, and clicks select and swap two parts of one group.
 * CheckSolution compares every part against its right image, locks right parts when the panel has
 * a locking_enabled widget, and either solves the game or returns to the scrambled start. When
 * fading is on, each exchange starts a cross-fade that Update advances and Render draws over the
 * new image.
 */
#include "minigame/zav_minigame_partswap.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "foundation/log.h"
#include "foundation/random.h"
#include "foundation/strman.h"
#include "ui/ui_widget.h"

namespace {
void Play(const std::string& sound) {
  if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->PlaySound(sound, true);
}
}  // namespace

ZAVMinigamePartSwap::ZAVMinigamePartSwap(ZAVMinigameWorld* world, const std::string&, const std::string& panelName,
                                         int32_t number)
    : ZAVMinigameBase(world, panelName, number) {}

// m_RightImages was filled alongside m_Parts in InitUI, so index i is valid in both.
ZAVMinigamePartSwap::~ZAVMinigamePartSwap() {
  for (size_t i = 0; i < m_Parts.size(); ++i) {
    m_Parts[i]->widget->SetImage(0, m_RightImages[i]);
    m_Parts[i]->widget->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  }
}

// The reference points at the widget's own image name, so a later SetImage on that widget changes
// what it reads.
const std::string& ZAVMinigamePartSwap::ImageOf(size_t part) const {
  return m_Parts[part]->widget->GetStateImage(0).GetImageName();
}

void ZAVMinigamePartSwap::InitUI() {
  if (!m_pPanel) return;
  const std::string& name = m_pPanel->GetName();
  // Cross-fading is turned on only for the panel named ps002a, compared without regard to case.
  m_bFading = lang::EqualNoCase(name, "ps002a");
  ui::UIWidget* partsPanel = m_pPanel->GetWidgetByName("parts_panel");
  if (!partsPanel) LOG_WARNING << "Can't find widget parts_panelin panel " << name;
  ui::UIWidget* locking = m_pPanel->GetWidgetByName("locking_enabled");
  if (!locking) LOG_WARNING << "Can't find widget locking_enabledin panel " << name;
  ui::UIWidget* sound = m_pPanel->GetWidgetByName("swap_sound");
  if (!sound) LOG_WARNING << "Can't find widget swap_soundin panel " << name;
  if (sound) {
    m_SwapSound = sound->GetText();
    sound->SetIsVisible(false);
  } else {
    m_SwapSound = "subgame_match_one";
  }
  // Each child of parts_panel is a group and each of its children is a part. Parts are appended
  // group by group, so group g holds a run of indices that starts at the sum of the earlier group
  // sizes; Scramble relies on this.
  std::vector<ui::UIWidget*> groups;
  if (partsPanel) partsPanel->GetChildren(groups);
  for (size_t g = 0; g < groups.size(); ++g) {
    std::vector<ui::UIWidget*> widgets;
    groups[g]->GetChildren(widgets);
    m_GroupSizes.push_back(int32_t(widgets.size()));
    for (ui::UIWidget* w : widgets) {
      auto part = std::make_unique<Part>();
      part->group = int32_t(g);
      part->widget = w;
      m_Parts.push_back(std::move(part));
      // The image each widget shows at load is taken as its right image, so this must run before
      // any scramble.
      m_RightImages.push_back(w->GetStateImage(0).GetImageName());
      w->GetStateImage(0).CreateMask();
    }
  }
  // Locking is on whenever the panel has a locking_enabled widget at all.
  m_bLocking = locking != nullptr;
}

void ZAVMinigamePartSwap::StartLevel() {
  // A level already completed is left as it is instead of being scrambled again.
  if (m_pCompletedPanel && m_pCompletedPanel->GetIsVisible()) return;
  Scramble();
}

void ZAVMinigamePartSwap::Scramble() {
  math::Random& random = math::Random::GetInstance();
  // One retry budget is shared by all groups. Once it is spent, rejected draws count as done and
  // failed checks are accepted, so the loops end.
  int32_t budget = kScrambleRetries;
  int32_t first = 0;
  for (const int32_t size : m_GroupSizes) {
    const int32_t f = first;
    first += size;
    for (;;) {
      for (int32_t made = 0; made < size;) {
        const size_t h = size_t(random.RandInt(f, f + size - 1));
        const size_t l = size_t(random.RandInt(f, f + size - 1));
        // A draw is kept only when neither part would receive its right image; e.g. if h would get
        // l's image and that is h's right one, the draw is rejected.
        if (ImageOf(h) != m_RightImages[l] && ImageOf(l) != m_RightImages[h]) {
          SwapParts(h, l);
          ++made;
        } else if (f != size - 1 && budget > 0) {
          --budget;
        } else {
          ++made;
        }
      }
      bool passed = true;
      // The check covers every part of the group but the last. In a group of one or two parts, a
      // part already right fails the check; in a larger group that part is exchanged with the
      // others whose right image differs.
      for (int32_t p = f; size - 1 > 0 && p <= f + size - 2; ++p) {
        if (ImageOf(size_t(p)) != m_RightImages[size_t(p)]) continue;
        if (size - 1 <= 1) {
          passed = false;
          continue;
        }
        bool exchanged = false;
        for (int32_t q = f + 1; q <= f + size - 2; ++q) {
          if (m_RightImages[size_t(q)] == m_RightImages[size_t(p)]) continue;
          SwapParts(size_t(p), size_t(q));
          exchanged = true;
        }
        if (!exchanged) passed = false;
      }
      if (passed || budget <= 0) break;
      --budget;
    }
  }
  // The scrambled layout is kept so that ResetPuzzle can return to it after a wrong submit.
  m_StartImages.clear();
  for (size_t i = 0; i < m_Parts.size(); ++i) m_StartImages.push_back(ImageOf(i));
}

void ZAVMinigamePartSwap::StartFade(Part& part) {
  // The sprite takes the image the part shows before the exchange, and is drawn over the new image
  // while the timer runs down from its full duration.
  part.fade.Create(part.widget->GetStateImage(0).GetImageName(), math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f),
                   false);
  part.fade.m_Size = part.widget->GetSize();
  part.fadeTimer.SetRemaining(part.fadeTimer.GetDuration());
}

void ZAVMinigamePartSwap::SwapParts(size_t a, size_t b) {
  if (m_bFading) {
    StartFade(*m_Parts[a]);
    StartFade(*m_Parts[b]);
  }
  // Copied, because the next line changes the image this reference names.
  const std::string old = ImageOf(a);
  m_Parts[a]->widget->SetImage(0, ImageOf(b));
  m_Parts[b]->widget->SetImage(0, old);
}

void ZAVMinigamePartSwap::OnMouseUp(int32_t button, const math::Vec2& position) {
  ZAVMinigameBase::OnMouseUp(button, position);
  if (m_pCompletedPanel && m_pCompletedPanel->GetIsVisible()) return;
  // While the selected part is locked, every part is skipped and the click does nothing.
  const bool selectedLocked = m_Selected >= 0 && m_Parts[size_t(m_Selected)]->locked;
  for (size_t i = 0; i < m_Parts.size(); ++i) {
    const Part& part = *m_Parts[i];
    if (int32_t(i) == m_Selected || part.locked || IsFadeRunning(part) || selectedLocked) continue;
    if (!part.widget->HitTest(position)) continue;
    if (m_Selected < 0) {
      m_Selected = int32_t(i);
      Play("subgame_match_one");
    } else if (m_Parts[size_t(m_Selected)]->group == part.group) {
      SwapParts(size_t(m_Selected), i);
      m_Selected = -1;
      Play(m_SwapSound);
      // Without a submit button each swap is checked at once, and silent is false, so a solved
      // puzzle plays its sound and solves.
      if (!m_pSubmitButton) CheckSolution(false);
    } else {
      m_Selected = int32_t(i);
      Play("subgame_match_two");
    }
    return;
  }
}

void ZAVMinigamePartSwap::Skip() {
  ZAVMinigameBase::Skip();
  m_Selected = -1;
  for (size_t i = 0; i < m_Parts.size() && i < m_RightImages.size(); ++i) {
    Part& part = *m_Parts[i];
    if (ImageOf(i) == m_RightImages[i]) continue;
    if (m_bFading) StartFade(part);
    part.widget->SetImage(0, m_RightImages[i]);
  }
}

bool ZAVMinigamePartSwap::CheckSolution(bool silent) {
  bool right = true;
  for (size_t i = 0; i < m_Parts.size(); ++i) {
    if (ImageOf(i) != m_RightImages[i]) {
      right = false;
    } else if (m_bLocking) {
      m_Parts[i]->locked = true;
      // A locked part can no longer be the selection (nothing could be picked beside it).
      if (m_Selected == int32_t(i)) m_Selected = -1;
    }
  }
  if (silent) return right;
  if (right) {
    Play("subgame_match_correct");
    OnSolved();
  } else if (m_pSubmitButton) {
    ResetPuzzle();
  }
  return right;
}

void ZAVMinigamePartSwap::ResetPuzzle() {
  // Before the first Scramble, m_StartImages is empty and nothing is reset.
  for (size_t i = 0; i < m_Parts.size() && i < m_StartImages.size(); ++i) {
    Part& part = *m_Parts[i];
    if (m_bFading) StartFade(part);
    part.widget->SetImage(0, m_StartImages[i]);
    // A part sent back to a wrong image must be movable again.
    if (m_StartImages[i] != m_RightImages[i]) part.locked = false;
  }
}

void ZAVMinigamePartSwap::Update(float dt) {
  ZAVMinigameBase::Update(dt);
  if (m_bClosing || (m_pCompletedPanel && m_pCompletedPanel->GetIsVisible())) return;
  for (auto& part : m_Parts) {
    // A part locked during its cross-fade still finishes it.
    if (IsFadeRunning(*part)) part->fadeTimer.Update(dt);
    // Request 3 is set whenever the cursor is over a part that is not locked.
    if (!part->locked && part->widget->HitTest(m_Cursor)) m_CursorRequest = 3;
  }
}

void ZAVMinigamePartSwap::Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) {
  for (size_t i = 0; i < m_Parts.size(); ++i) {
    Part& part = *m_Parts[i];
    part.widget->Render(false);
    if (IsFadeRunning(part)) {
      // a grows from 0 to 1 as the fade runs, so the old image's alpha falls from 255 to 0; e.g.
      // 0.25 s left of 0.5 gives a = 0.5 and alpha 127.
      const float a = std::clamp(1.0f - part.fadeTimer.GetRemaining() / part.fadeTimer.GetDuration(), 0.0f, 1.0f);
      const uint32_t alpha = uint32_t(int32_t((1.0f - a) * 255.0f)) & 0xFFu;
      part.fade.m_Pos = part.widget->GetPosition();
      // The old image is drawn once normally and once additively, then m_bAdditive is set back to
      // false.
      part.fade.m_Color = (alpha << 24) | 0x00FFFFFFu;
      part.fade.m_bAdditive = false;
      part.fade.Render();
      part.fade.m_bAdditive = true;
      part.fade.Render();
      part.fade.m_bAdditive = false;
    } else if (int32_t(i) == m_Selected) {
      // The selected part is drawn a second time, additively over itself, to mark it.
      part.widget->SetAdditive(true);
      part.widget->Render(false);
      part.widget->SetAdditive(false);
    }
  }
  // The base draws after the parts, so its widgets lie over them.
  ZAVMinigameBase::Render(topLeft, bottomRight);
}
