/*
 * Checks the app's save setup and its window icon. The handler builds its save folder under
 * XDG_DATA_HOME. The app names its log and save file, and LoadConfig gives it a ZAVRMS store at
 * that folder. ShouldSaveOnExit follows profile integer 1. The icon test reads the alpha of single
 * pixels straight from the handler's SDL surface.
 */
#include "game/zav.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "foundation/game_rms.h"
#include "foundation/log.h"
#include "game/zav_rms.h"
#include "support/test_env.h"

namespace {

TEST(ZAV, GameSlotsAndSaveOnExit) {
  const std::string dir = testenv::MakeTempDir("zav");
  // The save folder is derived from this variable, as the expected path shows, so pointing it into
  // the temporary directory keeps the test away from the user's real data.
  setenv("XDG_DATA_HOME", (dir + "/share").c_str(), 1);
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  util::Log::GetInstance().SetDebuggerOutput(false);

  ZAVin32Handler handler;
  const std::string folder = handler.GetSaveFolder();
  EXPECT_EQ(folder, dir + "/share/Halvex/ostrel_venthe_brask/");
  ZAVApp app(&handler, folder + "corvane_brask.log");
  // The app is the global only while the test runs; it is cleared after Shutdown so no later test
  // sees a pointer to this stack object.
  g_pGameApp = &app;
  EXPECT_EQ(app.GetSaveFileName(), "corvane_brask.rms");
  EXPECT_EQ(app.GetCheatName(), "ZavarOvoviza");

  app.LoadConfig("config.ini");
  ASSERT_NE(dynamic_cast<ZAVRMS*>(app.m_pRMS), nullptr);
  EXPECT_EQ(app.m_pRMS->GetPath(), folder + "corvane_brask.rms");
  EXPECT_FALSE(app.ShouldSaveOnExit());
  ASSERT_TRUE(app.m_pRMS->AddProfile("Tam", "", ""));
  // After a profile exists, integer 1 set to 1 asks for a save on exit and 2 does not.
  app.m_pRMS->SetInt(1, 1);
  EXPECT_TRUE(app.ShouldSaveOnExit());
  app.m_pRMS->SetInt(1, 2);
  EXPECT_FALSE(app.ShouldSaveOnExit());

  EXPECT_TRUE(app.Shutdown());
  g_pGameApp = nullptr;
  ASSERT_EQ(chdir(old), 0);
}

// The window icon is the beacon drawn into the program: opaque in the middle, clear in the
// rounded corners, the same picture for both sizes.
TEST(ZAV, WindowIconIsBuiltIn) {
  ZAVin32Handler handler;
  SDL_Surface* icon = handler.GetLargeIcon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->w, 48);
  EXPECT_EQ(icon->h, 48);
  EXPECT_EQ(handler.GetSmallIcon(), icon);
  auto alpha = [icon](int x, int y) {
    // pitch is in bytes, so pitch / 4 is the number of 32-bit pixels per row; for example (24, 24)
    // on a 192-byte pitch is word 24 * 48 + 24, and its top byte is taken as alpha.
    return static_cast<const uint32_t*>(icon->pixels)[y * icon->pitch / 4 + x] >> 24;
  };
  EXPECT_EQ(alpha(24, 24), 255u);
  EXPECT_EQ(alpha(0, 0), 0u);
}

}  // namespace
