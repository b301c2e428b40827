#pragma once
// Pair matching: picture items of numbered kinds, picked two by two; two of one kind make a pair.
// The base of the butterflies and the counterfeit coins.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "foundation/math.h"
#include "minigame/zav_minigame_base.h"
#include "ui/ui_sprite.h"

// One clickable picture; its sprite gives the picture, size, rotation and additive flag.
class MatchItem : public ui::UISprite {
 public:
  // Sideways wave and bob from the "MatchItem_*" constants, speed between the two speed constants.
  MatchItem();

  // The rectangle of the item's size centred on its position, borders included.
  bool HitTest(const math::Vec2& point) const;
  // (position - offset) x scale inside 0..1 on both axes, borders included.
  bool IsOnScreen(const math::Vec2& offset, float scale) const;
  // Centred on the position, turned by the heading; a selected item is drawn again additively.
  void Render();
  // A new item of the same picture (with its hit mask) and the same fields.
  MatchItem* Clone() const;

  math::Vec2 m_Position;
  math::Vec2 m_PrevPosition;
  math::Vec2 m_FlightStart;
  math::Vec2 m_FlightTarget;
  math::Counter m_Timer;
  math::AngleTurner m_Heading{120.0f};
  bool m_bResting = false;
  bool m_bMatched = false;
  bool m_bSelected = false;
  int32_t m_Kind = 0;
  float m_Speed = 0.0f;
  float m_BobHeight = 0.0f;
  float m_SineAmp = 0.0f;   // sideways amplitude
  float m_SineFreq = 0.0f;  // sideways frequency
};

// Items in drawing order: later ones are drawn on top and hit first.
class MatchItemList {
 public:
  explicit MatchItemList(bool owns) : m_bOwns(owns) {}
  ~MatchItemList() { Clear(); }
  MatchItemList(const MatchItemList&) = delete;
  MatchItemList& operator=(const MatchItemList&) = delete;

  void Add(MatchItem* item) { m_Items.push_back(item); }
  // The topmost item whose rectangle holds the point, or null.
  MatchItem* FindAt(const math::Vec2& point) const;
  void RenderAll(const math::Vec2& offset, float scale);
  // Removes the first occurrence (deleting it when owning); whether it was there.
  bool Remove(MatchItem* item);
  // Removes every matched item, from the end.
  void RemoveMatched();
  void Clear();

  size_t Size() const { return m_Items.size(); }
  bool Empty() const { return m_Items.empty(); }
  MatchItem* operator[](size_t i) const { return m_Items[i]; }
  const std::vector<MatchItem*>& Items() const { return m_Items; }

 private:
  std::vector<MatchItem*> m_Items;
  bool m_bOwns;
};

class ZAVMinigamePairMatchingBase : public ZAVMinigameBase {
 public:
  // Draws at most this many points before PickLandSpot falls back to a land spot's centre.
  static constexpr int kLandSpotTries = 1000;

  ZAVMinigamePairMatchingBase(ZAVMinigameWorld* world, const std::string& panelName, int32_t number);
  ~ZAVMinigamePairMatchingBase() override;

  void Init() override;
  void StartLevel() override {}
  void Update(float dt) override {}
  // The items only.
  void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) override;
  // Pick and pair, with any button.
  void OnMouseDown(int32_t button, const math::Vec2& position) override;
  // One round fewer, no pairs found, the level set up again.
  virtual void NextRound();

  // A random point of the screen that one of the land spots accepts.
  math::Vec2 PickLandSpot();

  MatchItemList m_Items{true};
  std::vector<ui::UIWidget*> m_LandSpots;
  MatchItem* m_pSelection = nullptr;
  // A round ends when a first pick is made with this many items or fewer left.
  int32_t m_EndThreshold = 1;
  int32_t m_RoundsLeft = 1;
  int32_t m_PairsFound = 0;
  int32_t m_CurrentRound = 1;

 protected:
  // A descendant of the minigame panel; a missing one is logged. Null without a panel.
  ui::UIWidget* FindPanelWidget(const std::string& name) const;
  static void PlaySound(const std::string& name);
};

// A picture name of a numbered kind: the prefix and the number with three digits ("coin_007").
std::string MatchPictureName(const std::string& prefix, int32_t number);

// Installs the builders of the kinds "butterflies" and "counterfeit" in the minigame factory.
void RegisterPairMatchKinds();
