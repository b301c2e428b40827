// The game's menu on the demo's own panels and scripts, without a device: the name entry that
// opens by itself, the duplicate-name refusal, one profile per opening of the entry, picking
// and deleting profiles (asked first), the seven-profile limit, the replay list's script, Escape on
// the quit question, Settings, the calendar page and the profile list, the volumes kept when
// Settings closes, and keys reaching the arcade game.
#include "game/zav_menu_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/game_rms.h"
#include "foundation/keyboard_manager.h"
#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "game/zav_mini_demo_state.h"
#include "game/zav_rms.h"
#include "game/zav_vars.h"
#include "gameflow/game_flow_manager.h"
#include "gameflow/ui_popup.h"
#include "minigame/minigame_factory.h"
#include "minigame/zav_minigame_base.h"
#include "platform/window/virtual_keys.h"
#include "support/fake_graphics.h"
#include "support/test_env.h"
#include "game/game_test_env.h"
#include "ui/ui_manager.h"
#include "ui/ui_mover.h"
#include "ui/ui_slider.h"
#include "ui/ui_widget.h"

namespace {

const std::string kData = std::string(OSTREL_SOURCE_DIR) + "/data";

class MenuTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    util::Log::GetInstance().SetDebuggerOutput(false);
    s_dir = testenv::MakeTempDir("zav_menu");
    ASSERT_EQ(chdir(kData.c_str()), 0);
    console::Console& console = console::Console::GetInstance();
    ASSERT_TRUE(console.Init("scripts/console.lua"));
    console.SetEcho(false);
    lua_State* L = console.GetLuaState();
    GameRMS::RegisterLuaClass(L);
    ui::UIWidget::RegisterLua(L);
    ui::UIManager::RegisterLua(L);
    ui::UIMover::RegisterLua(L);
    gameflow::GameFlowManager::RegisterLua(L);
    gameflow::UIPopupManager::RegisterLua(L);
    ZAVMenuState::RegisterLua(L);
    ZAVMiniDemoState::RegisterLua(L);
    for (const char* file : {"ui/title_screen_bg.ui", "ui/profile_panel.ui", "ui/fairy_text_bubble.ui", "ui/vizudorezi.ui"})
      if (ui::UIWidget* panel = ui::GetUIMan().AddPanel(file)) panel->SetIsVisible(false);
    gameflow::UIPopupManager& popups = gameflow::UIPopupManager::GetInstance();
    for (const char* file : {"ui/settings.ui", "ui/choose_profile.ui", "ui/create_profile.ui", "ui/prompt.ui"})
      popups.AddPopup(file, "");
  }

  void SetUp() override {
    std::remove((s_dir + "/corvane_brask.rms").c_str());
    rms = new ZAVRMS(s_dir + "/corvane_brask.rms");
    rms->Load();
    app.m_pRMS = rms;
    g_pGameApp = &app;
    menu = new ZAVMenuState(nullptr, "ui/ART_menu.ui", "", "");
  }
  void TearDown() override {
    menu->Exit();
    const std::vector<ui::UIWidget*> panels = menu->GetPanels();
    delete menu;
    for (ui::UIWidget* panel : panels) ui::GetUIMan().RemovePanel(panel, true);
    for (const char* popup : {"settings", "choose_profile", "create_profile", "prompt"})
      if (ui::UIWidget* panel = Panel(popup)) panel->SetIsVisible(false);
    g_pGameApp = nullptr;
    app.m_pRMS = nullptr;
    delete rms;
  }

  static ui::UIWidget* Panel(const std::string& name) { return ui::GetUIMan().GetPanel(name); }
  static bool Shown(const std::string& name) { return Panel(name) && Panel(name)->GetIsVisible(); }
  static ui::UIWidget* Widget(const std::string& panel, const std::string& name) {
    return Panel(panel) ? Panel(panel)->GetWidgetByName(name) : nullptr;
  }
  // Lets the popups' animations run to their end.
  void Settle() {
    for (int i = 0; i < 8; ++i) menu->Update(0.5f);
  }
  // Types a name into the open entry and confirms it with the widget given.
  void Submit(const std::string& name, const std::string& sender) {
    Widget("create_profile", "NameField")->SetText(name);
    menu->OnCreateProfile(Widget("create_profile", sender));
  }
  void AddProfile(const std::string& name) {
    menu->OnNewProfile();
    Settle();
    Submit(name, "OKButton");
    Settle();
  }

  static std::string s_dir;
  fakegfx::FakeGraphics gfx;
  gametest::StoreApp app;
  ZAVRMS* rms = nullptr;
  ZAVMenuState* menu = nullptr;
};
std::string MenuTest::s_dir;

TEST_F(MenuTest, WithoutProfilesTheNameEntryOpensAndANameIsTakenOnce) {
  ASSERT_TRUE(menu->Enter());
  EXPECT_TRUE(Shown("create_profile"));
  EXPECT_FALSE(Shown("ART_Menu"));
  EXPECT_FALSE(Widget("create_profile", "CancelButton")->GetIsActive());
  // The name entry opens alone: no profile list comes and goes under it.
  EXPECT_FALSE(Shown("choose_profile"));
  menu->Update(0.05f);
  EXPECT_FALSE(Shown("choose_profile"));
  Settle();
  EXPECT_FALSE(Shown("choose_profile"));

  // Enter in the field, then a click on OK: one profile.
  Submit("Tom", "NameField");
  menu->OnCreateProfile(Widget("create_profile", "OKButton"));
  Settle();
  EXPECT_EQ(rms->GetProfileC(), 1);
  EXPECT_EQ(rms->GetName(), "Tom");
  EXPECT_TRUE(Shown("ART_Menu"));
  EXPECT_FALSE(Shown("create_profile"));

  // The same name in other letter case is refused with the message; the entry stays open.
  menu->OnPlayerName();
  menu->OnNewProfile();
  Settle();
  EXPECT_TRUE(Widget("create_profile", "CancelButton")->GetIsActive());
  Submit("tOM", "OKButton");
  Settle();
  EXPECT_EQ(rms->GetProfileC(), 1);
  EXPECT_TRUE(Shown("Prompt"));
  EXPECT_EQ(Widget("Prompt", "namebox")->GetSourceText(), "NAME_DUPLICATE");
  EXPECT_TRUE(Shown("create_profile"));

  // Nothing typed while the message shows reaches the entry behind it; its OK (a click that
  // takes the focus) closes it and gives the keyboard back to the name field.
  ui::UIManager& ui = ui::GetUIMan();
  EXPECT_EQ(ui.GetEditBox(), nullptr);
  ui.SetFocus(Widget("Prompt", "btn_ok"));
  gameflow::UIPopupManager::GetInstance().HidePopup("Prompt");
  Settle();
  EXPECT_FALSE(Shown("Prompt"));
  EXPECT_EQ(ui.GetEditBox(), &Widget("create_profile", "NameField")->GetTextBox());
}

// The demo's prompt answers Return as its OK does: released with no text entry in use, Return
// releases the front pop-up at its centre, where the prompt's OK button lies.
TEST_F(MenuTest, ReturnAnswersTheDemosPromptAsItsOk) {
  console::Console& console = console::Console::GetInstance();
  console.Do("promptAnswered = false");
  console.Do("CreatePrompt('SAVE_DAMAGED', 'SAVE_DAMAGED_TXT', 'promptAnswered = true')");
  for (int i = 0; i < 8; ++i) ui::GetUIMan().Update(0.5f);
  ASSERT_TRUE(Shown("Prompt"));
  ASSERT_FALSE(Shown("create_profile"));  // no name entry takes the key
  input::KeyState enter;
  enter.key = VK_RETURN;
  ui::GetUIMan().KeyUp(enter);
  for (int i = 0; i < 8; ++i) ui::GetUIMan().Update(0.5f);
  EXPECT_TRUE(script::GetGlobal(console.GetLuaState(), "promptAnswered").GetBoolean());
  EXPECT_FALSE(Shown("Prompt"));
}

TEST_F(MenuTest, ProfilesArePickedFromTheListAndDeleted) {
  rms->AddProfile("Tom", "", "english");
  rms->Save();  // entering the menu reads the save file again
  ASSERT_TRUE(menu->Enter());
  Settle();
  menu->OnPlayerName();
  AddProfile("Ann");
  ASSERT_EQ(rms->GetProfileC(), 2);
  EXPECT_EQ(rms->GetName(), "Ann");

  // The list names the profiles in order; a click on the first picks it, one on an empty
  // entry opens the name entry.
  menu->OnPlayerName();
  Settle();
  EXPECT_EQ(Widget("choose_profile", "entry1")->GetText(), "Tom");
  EXPECT_EQ(Widget("choose_profile", "entry2")->GetText(), "Ann");
  EXPECT_EQ(Widget("choose_profile", "entry3")->GetText(), "");
  menu->OnProfileEntry(Widget("choose_profile", "entry1"));
  EXPECT_EQ(rms->GetName(), "Tom");
  menu->OnProfileDown();
  EXPECT_EQ(rms->GetName(), "Ann");
  menu->OnProfileUp();
  EXPECT_EQ(rms->GetName(), "Tom");

  // Deleting asks first; "no" keeps the profile.
  gameflow::UIPopupManager& popups = gameflow::UIPopupManager::GetInstance();
  if (!popups.GetPopup("YesNo")) popups.AddPopup("ui/yesno.ui", "");
  menu->OnDeleteProfile();
  Settle();
  ASSERT_TRUE(Shown("YesNo"));
  EXPECT_EQ(Widget("YesNo", "YesNoText")->GetSourceText(), "DELETE_PROFILE_YESNO");
  EXPECT_EQ(rms->GetProfileC(), 2);
  Widget("YesNo", "NoWidget")->FireEvent(ui::EVENT_LMB_RELEASE);
  Settle();
  EXPECT_FALSE(Shown("YesNo"));
  EXPECT_EQ(rms->GetProfileC(), 2);
  EXPECT_EQ(rms->GetName(), "Tom");
  const auto deleteAnsweringYes = [&] {
    menu->OnDeleteProfile();
    Settle();
    ASSERT_TRUE(Shown("YesNo"));
    Widget("YesNo", "YesWidget")->FireEvent(ui::EVENT_LMB_RELEASE);
    Settle();
  };

  // "Yes" deletes the current profile and leaves the other one current, saved at once.
  deleteAnsweringYes();
  EXPECT_EQ(rms->GetProfileC(), 1);
  EXPECT_EQ(rms->GetName(), "Ann");
  ZAVRMS reread(s_dir + "/corvane_brask.rms");
  reread.Load();
  EXPECT_EQ(reread.GetProfileC(), 1);
  EXPECT_EQ(reread.GetNameFromID(0), "Ann");

  // The last one gone: the name entry opens by itself, without a way back.
  deleteAnsweringYes();
  EXPECT_EQ(rms->GetProfileC(), 0);
  Settle();
  EXPECT_TRUE(Shown("create_profile"));
  EXPECT_FALSE(Widget("create_profile", "CancelButton")->GetIsActive());
}

TEST_F(MenuTest, ADamagedSaveKeptBesideIsToldOnce) {
  rms->AddProfile("Tom", "", "english");
  rms->Save();
  // The game's sections cut short by a byte, the file sealed again.
  const std::string path = s_dir + "/corvane_brask.rms";
  std::string bytes = testenv::ReadFile(path);
  bytes.pop_back();
  uint32_t sum = 0;
  GameRMS::ComputeChecksum(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), sum);
  for (int i = 0; i < 4; ++i) bytes[GameRMS::kChecksumOffset + i] = static_cast<char>(sum >> (8 * i));
  testenv::WriteFile(path, bytes);

  ASSERT_TRUE(menu->Enter());
  Settle();
  EXPECT_TRUE(Shown("Prompt"));
  EXPECT_EQ(Widget("Prompt", "namebox")->GetSourceText(), "SAVE_DAMAGED");
  EXPECT_EQ(Widget("Prompt", "messagebox")->GetSourceText(), "SAVE_DAMAGED_TXT");
  EXPECT_EQ(testenv::ReadFile(path + ".damaged"), bytes);
  EXPECT_EQ(rms->GetName(), "Tom");
  gameflow::UIPopupManager::GetInstance().HidePopup("Prompt");
  Settle();

  // Entering the menu again reads the file saved from what was read: no second message.
  menu->Exit();
  ASSERT_TRUE(menu->Enter());
  Settle();
  EXPECT_FALSE(Shown("Prompt"));
  EXPECT_EQ(rms->GetName(), "Tom");
}

TEST_F(MenuTest, ASaveThatFailsIsToldOnceUntilASaveWorksAgain) {
  rms->AddProfile("Tom", "", "english");
  ASSERT_TRUE(rms->Save());
  ASSERT_TRUE(menu->Enter());
  Settle();
  EXPECT_FALSE(Shown("Prompt"));
  auto closePrompt = [&] {
    gameflow::UIPopupManager::GetInstance().HidePopup("Prompt");
    Settle();
  };
  {
    testenv::FileSizeLimit full(4096);
    EXPECT_FALSE(rms->Save());
    Settle();
    ASSERT_TRUE(Shown("Prompt"));
    EXPECT_EQ(Widget("Prompt", "namebox")->GetSourceText(), "SAVE_FAILED");
    EXPECT_EQ(Widget("Prompt", "messagebox")->GetSourceText(), "SAVE_FAILED_TXT");
    closePrompt();
    EXPECT_FALSE(rms->Save());
    Settle();
    EXPECT_FALSE(Shown("Prompt"));
  }
  EXPECT_TRUE(rms->Save());
  {
    testenv::FileSizeLimit full(4096);
    EXPECT_FALSE(rms->Save());
  }
  Settle();
  EXPECT_TRUE(Shown("Prompt"));
  closePrompt();
}

TEST_F(MenuTest, SevenProfilesAreTheLimit) {
  for (const char* name : {"Aa", "Bb", "Cc", "Dd", "Ee", "Ff", "Gg"}) rms->AddProfile(name, "", "english");
  rms->Save();
  ASSERT_TRUE(menu->Enter());
  Settle();
  menu->OnPlayerName();
  Settle();
  menu->OnNewProfile();
  Settle();
  EXPECT_FALSE(Shown("create_profile"));
  EXPECT_EQ(Widget("choose_profile", "entry7")->GetText(), "Gg");
  EXPECT_EQ(Widget("choose_profile", "NewProfile")->GetColor(), 0xFF999999u);
}

struct Answers {
  int yes = 0, no = 0;
  void Yes(int32_t, ui::UIWidget*) { ++yes; }
  void No(int32_t, ui::UIWidget*) { ++no; }
};

void Key(ZAVMenuState& menu, int32_t code) {
  input::KeyState key;
  key.key = code;
  menu.KeyDown(key);
}

TEST_F(MenuTest, EscapeAnswersTheQuitQuestionWithNoThenClosesSettings) {
  gameflow::UIPopupManager& popups = gameflow::UIPopupManager::GetInstance();
  if (!popups.GetPopup("YesNo")) popups.AddPopup("ui/yesno.ui", "");
  popups.ShowPopup("Settings");
  Settle();
  Answers answers;
  ASSERT_TRUE(popups.CreateYesNo("QUIT_YESNO", gameflow::PopupAnswerCallback(&answers, &Answers::Yes),
                                 gameflow::PopupAnswerCallback(&answers, &Answers::No)));
  Settle();
  ASSERT_TRUE(Shown("YesNo"));

  Key(*menu, VK_ESCAPE);  // the question stands in front
  Settle();
  EXPECT_EQ(answers.no, 1);
  EXPECT_EQ(answers.yes, 0);
  EXPECT_FALSE(Shown("YesNo"));
  EXPECT_TRUE(Shown("Settings"));

  // Asked again and answered while it comes in; a second Escape while it goes closes Settings
  // and gives no second answer.
  ASSERT_TRUE(popups.CreateYesNo("QUIT_YESNO", gameflow::PopupAnswerCallback(&answers, &Answers::Yes),
                                 gameflow::PopupAnswerCallback(&answers, &Answers::No)));
  Key(*menu, VK_ESCAPE);
  Key(*menu, VK_ESCAPE);
  Settle();
  EXPECT_EQ(answers.no, 2);
  EXPECT_FALSE(Shown("YesNo"));
  EXPECT_FALSE(Shown("Settings"));
  Key(*menu, VK_ESCAPE);  // nothing left to close
  Settle();
  EXPECT_EQ(answers.no, 2);
  EXPECT_EQ(answers.yes, 0);
}

// Escape closes the calendar page (the menu it hid comes back) and the profile list (back to the
// menu, as its OK button does).
TEST_F(MenuTest, EscapeClosesTheCalendarPageAndTheProfileList) {
  rms->AddProfile("Tom", "", "english");
  rms->Save();
  ASSERT_TRUE(menu->Enter());
  console::Console& console = console::Console::GetInstance();
  console.Do("OnEnterMainMenu()");
  Settle();
  ASSERT_TRUE(Shown("ART_Menu"));
  ASSERT_TRUE(Shown("profile_panel"));

  console.Do("OpenJournal()");
  Settle();
  ASSERT_TRUE(Shown("Calendar"));
  // Nothing of the menu shows between the page's two halves.
  EXPECT_FALSE(Shown("ART_Menu"));
  EXPECT_FALSE(Shown("profile_panel"));
  Key(*menu, VK_ESCAPE);
  Settle();
  EXPECT_FALSE(Shown("Calendar"));
  EXPECT_TRUE(Shown("ART_Menu"));
  EXPECT_TRUE(Shown("profile_panel"));

  // The page's Back button brings the menu back as well.
  console.Do("OpenJournal()");
  Settle();
  EXPECT_FALSE(Shown("ART_Menu"));
  Widget("Calendar", "JournalClose")->FireEvent(ui::EVENT_LMB_RELEASE);
  Settle();
  EXPECT_FALSE(Shown("Calendar"));
  EXPECT_TRUE(Shown("ART_Menu"));

  menu->OnPlayerName();
  Settle();
  ASSERT_TRUE(Shown("choose_profile"));
  ASSERT_FALSE(Shown("ART_Menu"));
  Key(*menu, VK_ESCAPE);
  Settle();
  EXPECT_FALSE(Shown("choose_profile"));
  EXPECT_TRUE(Shown("ART_Menu"));
  EXPECT_EQ(rms->GetName(), "Tom");
}

// The volumes set in Settings are in the profile store and its file once Settings closes, by
// Escape or by its Resume button, so the next start plays at them.
TEST_F(MenuTest, ClosingSettingsKeepsTheVolumes) {
  ASSERT_TRUE(menu->Enter());
  Settle();
  gameflow::UIPopupManager& popups = gameflow::UIPopupManager::GetInstance();
  auto slider = [](const char* name) {
    return dynamic_cast<ui::UISlider*>(Panel("Settings")->GetSliderByName(name));
  };
  ASSERT_NE(slider("Music_volume2"), nullptr);
  ASSERT_NE(slider("Sound_volume2"), nullptr);
  const auto stored = [&](float music, float sound) {
    ZAVRMS reread(s_dir + "/corvane_brask.rms");
    reread.Load();
    EXPECT_NEAR(rms->GetMusicVolume(), music, 0.5f);
    EXPECT_NEAR(rms->GetSoundVolume(), sound, 0.5f);
    EXPECT_NEAR(reread.GetMusicVolume(), music, 0.5f);
    EXPECT_NEAR(reread.GetSoundVolume(), sound, 0.5f);
  };

  popups.ShowPopup("Settings");
  Settle();
  slider("Music_volume2")->SetSlider(0.3f);
  slider("Sound_volume2")->SetSlider(0.55f);
  Key(*menu, VK_ESCAPE);
  Settle();
  EXPECT_FALSE(Shown("Settings"));
  stored(30.0f, 55.0f);

  popups.ShowPopup("Settings");
  Settle();
  slider("Music_volume2")->SetSlider(0.8f);
  slider("Sound_volume2")->SetSlider(0.1f);
  // (The game registers Resume as the popup's close widget; here it only runs its script.)
  Widget("Settings", "Resume")->FireEvent(ui::EVENT_LMB_RELEASE);
  stored(80.0f, 10.0f);
  popups.HidePopup("Settings");
  Settle();
}

int g_arcadeKeys = 0;

class KeyCounting : public ZAVMinigameBase {
 public:
  using ZAVMinigameBase::ZAVMinigameBase;
  void StartLevel() override {}
  void OnKeyDown(int32_t key) override { g_arcadeKeys += key == VK_F1; }
};

// The arcade's board gets the keys (F1 opens its editor for a developer profile).
TEST_F(MenuTest, KeysReachTheArcadeGame) {
  CreateMinigame("", nullptr);  // the kinds install their builders first; the test replaces one
  const int32_t kind = minigame::FindKind("mahjong");
  minigame::SetKindBuilder(kind, [](ZAVMinigameWorld* world, const std::string&, const std::string&,
                                    int32_t number) -> ZAVMinigameBase* { return new KeyCounting(world, "", number); });
  g_arcadeKeys = 0;
  Key(*menu, VK_F1);  // no arcade game: nothing to reach
  menu->StartArcadeGame("mahjong[ARCADE_TEST]");
  ASSERT_NE(menu->GetArcadeGame(), nullptr);
  Key(*menu, VK_F1);
  EXPECT_EQ(g_arcadeKeys, 1);
  menu->EndArcadeGame();
  minigame::SetKindBuilder(kind, nullptr);
}

TEST(MenuNames, OnlyLettersAndDigitsAreTyped) {
  for (char16_t c : std::u16string(u"azAZ09")) EXPECT_TRUE(ZAVMenuState::IsProfileNameChar(c));
  for (char16_t c : std::u16string(u" _-.\u00e9/")) EXPECT_FALSE(ZAVMenuState::IsProfileNameChar(c));
}

TEST_F(MenuTest, TheReplayListSaysWhenItIsEmpty) {
  ui::UIWidget* list = ui::GetUIMan().AddPanel("ui/minigames.ui");
  ASSERT_NE(list, nullptr);
  console::Console& console = console::Console::GetInstance();
  console.Do("REPLAY_MINIGAMES = {} InitTweaks()");
  EXPECT_TRUE(list->GetWidgetByName("ReplayNone")->GetIsVisible());
  EXPECT_FALSE(list->GetWidgetByName("Replay1")->GetIsVisible());

  console.Do("REPLAY_MINIGAMES = { { Id = 'tripeaks[a]', Name = 'A' }, { Id = 'jigsaw[b]', Name = 'B' } } InitTweaks()");
  EXPECT_FALSE(list->GetWidgetByName("ReplayNone")->GetIsVisible());
  EXPECT_TRUE(list->GetWidgetByName("Replay2")->GetIsVisible());
  EXPECT_EQ(list->GetWidgetByName("Replay2")->GetText(), "B");
  EXPECT_FALSE(list->GetWidgetByName("Replay3")->GetIsVisible());
  EXPECT_FALSE(list->GetWidgetByName("ReplaySolved")->GetIsVisible());

  // A minigame the player has completed cannot start: its entry is greyed and takes no click.
  rms->AddProfile("Tom", "", "english");
  ZAVVars::SetInt(160, 23232323);  // the demo's jigsaw "jg001a", number 60 + 100
  console.Do("REPLAY_MINIGAMES = { { Id = 'jigsaw[jg001a]', Name = 'A' }, { Id = 'tripeaks[tp_cellar]', Name = 'B' } } InitTweaks()");
  EXPECT_FALSE(list->GetWidgetByName("Replay1")->GetIsActive());
  EXPECT_TRUE(list->GetWidgetByName("Replay2")->GetIsActive());
  EXPECT_NE(list->GetWidgetByName("Replay1")->GetColor(), list->GetWidgetByName("Replay2")->GetColor());
  EXPECT_TRUE(list->GetWidgetByName("ReplaySolved")->GetIsVisible());
  console.Do("REPLAY_MINIGAMES = {}");
  ui::GetUIMan().RemovePanel(list, true);
}

}  // namespace
