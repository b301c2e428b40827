// The demo's combination close-ups on a real offscreen device, driven through the minigames'
// input handlers: the chest shows its empty keyhole, takes the key dropped from the inventory,
// shows it in the lock and is solved; a lever of the signal box turns under the pointer, and the
// box opens only once its code is entered after the levers and bells.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "audio/fake_audio.h"
#include "game/game_inventory.h"
#include "game/item_database.h"
#include "game/zav_audio_data.h"
#include "graphics/dx8_graphics.h"
#include "minigame/combination_kinds.h"
#include "minigame/minigame_factory.h"
#include "minigame/minigame_test_world.h"
#include "minigame/zav_minigame_combination.h"
#include "support/data_device.h"
#include "support/log_capture.h"
#include "ui/ui_widget.h"

namespace {

// One frame after a tick of 1/100 s.
std::vector<uint32_t> Frame(Dx8Graphics* g, ui::UIWidget* panel) {
  panel->Tick(0.01f);
  return testgfx::PanelFrame(g, panel);
}

using testgfx::ScreenPixel;

// The picture's pixel that a widget of the given size in screen pixels shows at a point inside
// it (pixels from its top-left): the whole picture is stretched over the widget.
uint32_t Shown(const std::string& file, const math::Vec2& size, const math::Vec2& at) {
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s) return 0;
  const int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  return testgfx::FilePixel(file, int(at.x * float(w) / size.x), int(at.y * float(h) / size.y));
}

std::unique_ptr<ZAVMinigameCombinationBase> Open(const std::string& id, minigametest::TestWorld& world) {
  return std::unique_ptr<ZAVMinigameCombinationBase>(
      dynamic_cast<ZAVMinigameCombinationBase*>(CreateMinigame(id, &world)));
}

class CombinationPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(device.g, nullptr);
    RegisterCombinationKinds();
    LoadCombinationSprites();
  }
  void TearDown() override {
    EXPECT_FALSE(log.Has("Unable to load image")) << log.All();
    EXPECT_FALSE(log.Has("Unable to load UI panel")) << log.All();
    for (int32_t kind : {0, 13, 14}) minigame::SetKindBuilder(kind, nullptr);
  }

  testgfx::DataDevice device{"combination"};
  testenv::LogCapture log;
  minigametest::TestWorld world;
};

TEST_F(CombinationPixels, TheChestTakesTheKeyDroppedOnItsLockAndIsSolved) {
  GameInventory::GetInstance().Clear();
  ASSERT_TRUE(GameInventory::GetInstance().AddItemByName("rm001_item_003", false, false));
  int32_t key = -1;
  GameInventory::GetInstance().FindItem("rm001_item_003", &key);
  {
    auto chest = Open("combination[cu001_item001]", world);
    ASSERT_TRUE(chest);
    ASSERT_EQ(chest->m_Sockets.size(), 1u);
    ui::UIWidget* socket = chest->m_Sockets[0];
    // The key's shaft over the keyhole: the hole's ink before, the key's brass after.
    const math::Vec2 shaft = socket->GetPosition() + math::Vec2(48.0f / 1024.0f, 100.0f / 768.0f);
    const uint32_t brass = Shown("minigames/combination/chest_key.png", {96.0f, 160.0f}, {48.0f, 100.0f});
    const uint32_t before = ScreenPixel(Frame(device.g, chest->m_pPanel), shaft);
    EXPECT_FALSE(testenv::NearColour(before, brass, 24));

    // A drop beside the lock does nothing; one on the keyhole fills the socket.
    chest->OnInventoryItemDrop(key, math::Vec2(0.25f, 0.6f));
    EXPECT_FALSE(socket->GetIsVisible());
    chest->OnInventoryItemDrop(key, socket->GetPosition() + socket->GetSize() * 0.5f);
    EXPECT_TRUE(socket->GetIsVisible());
    EXPECT_TRUE(chest->m_bSolved);
    EXPECT_EQ(GameInventory::GetInstance().GetItemStatus("rm001_item_003"), GameInvItem::STATUS_REMOVED);
    EXPECT_TRUE(testenv::NearColour(ScreenPixel(Frame(device.g, chest->m_pPanel), shaft), brass, 24));
    // The first close-up shows its completed panel and closes by itself: a release does not leave.
    chest->OnMouseUp(0, math::Vec2(0.05f, 0.05f));
    EXPECT_FALSE(chest->m_bClosing);
  }
  {
    auto box = Open("combination[cb020a]", world);
    ASSERT_TRUE(box);
    ASSERT_EQ(box->m_Switches.size(), 3u);
    ui::UIWidget* lever = box->m_Switches[0].widget;
    EXPECT_EQ(lever->GetStateImage(0).GetImageName(), "cb_lever_1");
    // The knob of a lever down at position 1, then up at 2 after a press on the lever's rod.
    const math::Vec2 rod = lever->GetPosition() + math::Vec2(48.0f / 1024.0f, 195.0f / 768.0f);
    const math::Vec2 up = lever->GetPosition() + math::Vec2(48.0f / 1024.0f, 110.0f / 768.0f);
    const uint32_t knob = Shown("minigames/combination/lever_2.png", {96.0f, 224.0f}, {48.0f, 110.0f});
    const std::vector<uint32_t> before = Frame(device.g, box->m_pPanel);
    EXPECT_FALSE(testenv::NearColour(ScreenPixel(before, up), knob, 40));
    // The board fills its 800 x 560 widget: its planks reach the bottom-right corner.
    ui::UIWidget* board = box->m_pPanel->GetWidgetByName("board");
    ASSERT_NE(board, nullptr);
    const math::Vec2 corner(760.0f, 520.0f);
    const uint32_t planks = Shown("minigames/combination/signal_board.png", {800.0f, 560.0f}, corner);
    EXPECT_TRUE(testenv::NearColour(ScreenPixel(before, board->GetPosition() + math::Vec2(corner.x / 1024.0f, corner.y / 768.0f)), planks, 24));
    box->OnMouseDown(0, rod);
    EXPECT_EQ(lever->GetStateImage(0).GetImageName(), "cb_lever_2");
    EXPECT_TRUE(testenv::NearColour(ScreenPixel(Frame(device.g, box->m_pPanel), up), knob, 40));
    EXPECT_FALSE(box->m_bSolved);
  }
  GameInventory::GetInstance().Clear();
}

// The signal box as its pinned note sets it: levers, then the bells' tune, then the rune code.
// The levers and the tune alone leave it shut; a wrong code puts the levers back. The box itself
// plays no sound for it (the demo's signal box says it from its dials' scripts).
TEST_F(CombinationPixels, TheSignalBoxOpensOnlyWithItsCodeEnteredLast) {
  testaudio::FakeAudio sound;
  audio::AudioManager& audio = *audio::AudioManager::GetInstance();
  audio.SetBackEnd(&sound);
  audio.Init(ZAVAudioData::GetInstance(), false);
  auto wrongs = [&] {
    int n = 0;
    for (const testaudio::Play& p : sound.plays) n += p.name == "subgame_sequence_wrong";
    return n;
  };
  auto box = Open("combination[cb020a]", world);
  ASSERT_TRUE(box);
  ASSERT_EQ(box->m_Switches.size(), 3u);
  ASSERT_EQ(box->m_CorrectNotes.size(), 3u);
  ASSERT_EQ(box->m_Dials.size(), 3u);
  auto setLevers = [&] {
    // Presses on each lever's rod until it stands as the note says.
    for (auto& lever : box->m_Switches) {
      ui::UIWidget* w = lever.widget;
      const math::Vec2 rod = w->GetPosition() + math::Vec2(48.0f / 1024.0f, 195.0f / 768.0f);
      const size_t i = size_t(&lever - box->m_Switches.data());
      for (int n = 0; n < 3 && w->GetStateImage(0).GetImageName() != box->m_SwitchSolutions[i]; ++n)
        box->OnMouseDown(0, rod);
      EXPECT_EQ(w->GetStateImage(0).GetImageName(), box->m_SwitchSolutions[i]);
    }
  };
  auto enter = [&](std::initializer_list<int> dials) {
    for (int d : dials) box->OnDialReleased(box->m_Dials[size_t(d)]);
  };
  setLevers();
  for (auto& bell : box->m_CorrectNotes) box->OnNoteReleased(bell.widget);
  EXPECT_FALSE(box->m_bSolved);
  // Circle, circle, circle: shut, and half a second later the levers are back at rest.
  enter({0, 0});
  EXPECT_EQ(wrongs(), 0);
  enter({0});
  EXPECT_FALSE(box->m_bSolved);
  EXPECT_EQ(wrongs(), 0);
  box->Update(0.6f);
  EXPECT_NE(box->m_Switches[0].widget->GetStateImage(0).GetImageName(), box->m_SwitchSolutions[0]);
  EXPECT_FALSE(box->m_DialLights[0]->GetIsVisible());
  setLevers();
  // Triangle, circle, cross: the second dial, the first, the third.
  enter({1, 0, 2});
  EXPECT_TRUE(box->m_bSolved);
  EXPECT_EQ(wrongs(), 0);
  audio.SetBackEnd(nullptr);
}

// Presses on each lever's rod until it stands as the box's solution.
void SetLevers(ZAVMinigameCombinationBase& box) {
  for (size_t i = 0; i < box.m_Switches.size(); ++i) {
    ui::UIWidget* w = box.m_Switches[i].widget;
    const math::Vec2 rod = w->GetPosition() + math::Vec2(48.0f / 1024.0f, 195.0f / 768.0f);
    for (int n = 0; n < 3 && w->GetStateImage(0).GetImageName() != box.m_SwitchSolutions[i]; ++n) box.OnMouseDown(0, rod);
  }
}

// Played from the Minigames list (no world), a wrong code still goes out half a second later,
// so the box takes the next code and opens with its own.
TEST_F(CombinationPixels, WithoutAWorldTheSignalBoxTakesACodeAfterAWrongOne) {
  auto box = std::unique_ptr<ZAVMinigameCombinationBase>(
      dynamic_cast<ZAVMinigameCombinationBase*>(CreateMinigame("combination[cb020a]", nullptr)));
  ASSERT_TRUE(box);
  ASSERT_EQ(box->m_Dials.size(), 3u);
  SetLevers(*box);
  for (auto& bell : box->m_CorrectNotes) box->OnNoteReleased(bell.widget);
  for (int d : {0, 0, 0}) box->OnDialReleased(box->m_Dials[size_t(d)]);
  EXPECT_FALSE(box->m_bSolved);
  box->Update(0.6f);
  for (ui::UIWidget* light : box->m_DialLights) EXPECT_FALSE(light->GetIsVisible());
  SetLevers(*box);
  for (int d : {1, 0, 2}) box->OnDialReleased(box->m_Dials[size_t(d)]);
  EXPECT_TRUE(box->m_bSolved);
}

TEST_F(CombinationPixels, TheExperimentIsDarkButUnderThePointersLamp) {
  {
    auto bench = Open("experiment[ex001a]", world);
    ASSERT_TRUE(bench);
    ASSERT_EQ(bench->m_Switches.size(), 3u);
    // The flask's middle under the pointer, and a flask beside it in the dark.
    ui::UIWidget* lit = bench->m_Switches[0].widget;
    ui::UIWidget* dark = bench->m_Switches[2].widget;
    world.pointer = lit->GetPosition() + lit->GetSize() * 0.5f;
    bench->Update(0.01f);
    const std::vector<uint32_t> px = Frame(device.g, bench->m_pPanel);
    auto brightness = [&](const ui::UIWidget* w) {
      const uint32_t c = ScreenPixel(px, w->GetPosition() + w->GetSize() * 0.5f);
      return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF);
    };
    EXPECT_GT(brightness(lit), 3 * brightness(dark) + 30);
    // A release anywhere leaves: the dark has no hover.
    bench->OnMouseUp(0, world.pointer);
    EXPECT_TRUE(bench->m_bClosing);
  }
}

}  // namespace
