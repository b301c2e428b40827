/*
 * Checks the cursor singleton on three fronts: its kind table, its animated cursor, and the save
 * store reset. The kind table maps names to kinds without regard to case, and unknown,
 * out-of-range or empty input falls back to kind 12 or "unknown". The animated cursor reaches the
 * window handler only at the next Update and then steps with time. Clearing the animated-cursor
 * unlock flag brings back the system cursor, and a reset of the save store turns that flag on
 * again.
 */
#include "game/zav_cursor.h"

#include <gtest/gtest.h>

#include "foundation/window_handler_win32.h"
#include "game/game_test_env.h"
#include "support/ani_files.h"

namespace {

TEST(ZAVCursor, KindsByNameAndFile) {
  struct Case {
    const char* name;
    int32_t kind;
  } cases[] = {{"normal", 0},  {"HAND", 3},          {"Text_Bubble", 11}, {"color_picker_001", 10},
               {"unknown", 12}, {"magnifier", 12}, {"", 12}};
  for (const Case& c : cases) EXPECT_EQ(ZAVCursor::GetKindByName(c.name), c.kind) << c.name;
  EXPECT_EQ(ZAVCursor::GetKindName(7), "color_picker_004");
  EXPECT_EQ(ZAVCursor::GetKindName(12), "unknown");
  EXPECT_EQ(ZAVCursor::GetKindName(-1), "unknown");
  // Kind k loads cursors/cursor_NN.ani with NN = k + 1 written in two digits, so 0 gives 01 and 11
  // gives 12.
  EXPECT_EQ(ZAVCursor::GetKindFile(0), "cursors/cursor_01.ani");
  EXPECT_EQ(ZAVCursor::GetKindFile(11), "cursors/cursor_12.ani");
}

TEST(ZAVCursor, TheAnimatedCursorFlagChoosesFileOrSystemCursor) {
  gametest::Env env("cursor");
  WindowHandlerWin32 handler;
  env.app.m_pHandler = &handler;
  // HAND is kind 3, so its file is cursor_04.ani; the handler must find it among its loaded
  // cursors after the first update.
  env.Write("cursors/cursor_04.ani", testani::AsString(testani::MakeAni(testani::AniSpec{})));
  ZAVCursor& cursor = ZAVCursor::GetInstance();
  cursor.SetCursor(ZAVCursor::HAND);
  EXPECT_EQ(cursor.GetCursor(), ZAVCursor::HAND);
  EXPECT_EQ(handler.GetCursorStep(), -1);  // applied at the next update
  cursor.Update(0.0f);
  EXPECT_EQ(handler.GetCursorStep(), 0);
  ASSERT_NE(handler.m_cursors.Find("cursors/cursor_04.ani"), nullptr);
  cursor.Update(0.2f);  // frames of a sixth of a second: the cursor's clock runs
  EXPECT_EQ(handler.GetCursorStep(), 1);

  env.rms->SetUnlockFlag(ZAVRMS::kUnlockAnimatedCursor, 0);
  cursor.Update(0.0f);
  EXPECT_EQ(handler.GetCursorStep(), -1);  // the system cursor, whatever the kind
  env.rms->SetUnlockFlag(ZAVRMS::kUnlockAnimatedCursor, 1);
  cursor.SetCursor(ZAVCursor::NORMAL);
  // The handler is a local, so the shared app must drop its pointer before the test returns.
  env.app.m_pHandler = nullptr;
}

TEST(ZAVRMS, AnimatedCursorsAreOnAfterAReset) {
  gametest::Env env("unlocks");
  env.rms->SetUnlockFlag(0, 1);
  env.rms->SetUnlockFlag(5, 1);
  env.rms->SetUnlockFlag(ZAVRMS::kUnlockAnimatedCursor, 0);
  env.rms->Reset();
  EXPECT_EQ(env.rms->GetUnlockFlag(0), 0);
  EXPECT_TRUE(env.rms->IsUnlocked(5));
  // A reset clears flag 0 and still reports 5 unlocked, but sets the animated-cursor flag back to
  // 1 however it was left.
  EXPECT_EQ(env.rms->GetUnlockFlag(ZAVRMS::kUnlockAnimatedCursor), 1);
  EXPECT_EQ(env.rms->GetUnlockFlag(27), 0);
  // Nothing is checked after a negative index, so this call only has to return.
  env.rms->SetUnlockFlag(-1, 1);
}

}  // namespace
