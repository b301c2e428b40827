#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "foundation/window_handler_win32.h"
#include "platform/window/cursor_file.h"
#include "support/ani_files.h"
#include "support/log_capture.h"
#include "support/picture_files.h"
#include "support/test_env.h"

namespace {

using testani::AniSpec;
using testani::MakeAni;

bool Decode(const testani::Bytes& b, win::AnimatedCursor& out) { return win::DecodeAnimatedCursor(b.data(), b.size(), out); }

TEST(AniCursor, FramesStepsAndRates) {
  struct Case {
    const char* what;
    AniSpec spec;
    std::vector<int32_t> sequence;
    std::vector<float> durations;
  } cases[] = {
      {"header rate for every frame", AniSpec{}, {0, 1}, {10 / 60.0f, 10 / 60.0f}},
      {"own rates and sequence", AniSpec{{0xFF0000, 0x00FF00}, true, 0, 10, 3, {6, 12, 0}, {1, 0, 1}},
       {1, 0, 1}, {6 / 60.0f, 12 / 60.0f, 1 / 60.0f}},  // a zero rate lasts one 60th
      {"header steps shorten the sequence", AniSpec{{0xFF0000, 0x00FF00}, true, 2, 4, 3, {}, {1, 1, 0}},
       {1, 1}, {4 / 60.0f, 4 / 60.0f}},
      {"no header", AniSpec{{0x0000FF}, false, 0, 10, 1, {}, {}}, {0}, {1 / 60.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    win::AnimatedCursor cursor;
    ASSERT_TRUE(Decode(MakeAni(c.spec), cursor));
    EXPECT_EQ(cursor.frames.size(), c.spec.colours.size());
    EXPECT_EQ(cursor.sequence, c.sequence);
    ASSERT_EQ(cursor.durations.size(), c.durations.size());
    for (size_t i = 0; i < c.durations.size(); ++i) EXPECT_FLOAT_EQ(cursor.durations[i], c.durations[i]);
  }
  win::AnimatedCursor cursor;
  ASSERT_TRUE(Decode(MakeAni(AniSpec{}), cursor));
  EXPECT_EQ(cursor.frames[1].pixels[0], 0xFF00FF00u);
  EXPECT_EQ(cursor.frames[1].hotX, 1);
  // The still decoder gives the frame of the first step.
  win::CursorImage first;
  const auto seq = MakeAni(AniSpec{{0xFF0000, 0x00FF00}, true, 0, 10, 3, {}, {1, 0}});
  ASSERT_TRUE(win::DecodeCursorFile(seq.data(), seq.size(), first));
  EXPECT_EQ(first.pixels[0], 0xFF00FF00u);
}

TEST(AniCursor, BrokenFilesAreRefused) {
  win::AnimatedCursor cursor;
  EXPECT_FALSE(Decode(MakeAni(AniSpec{{0xFF0000}, true, 0, 10, 3, {}, {0, 1}}), cursor));  // no frame 1
  EXPECT_FALSE(Decode(MakeAni(AniSpec{{0xFF0000}, true, 0, 10, 0, {}, {}}), cursor));             // raw frames
  EXPECT_FALSE(Decode(MakeAni(AniSpec{{}, true, 0, 10, 1, {}, {}}), cursor));                                      // no frames
  const auto good = MakeAni(AniSpec{{0xFF0000, 0x00FF00}, true, 0, 10, 3, {5, 5}, {1, 0}});
  for (size_t n = 0; n + 8 < good.size(); ++n) EXPECT_FALSE(win::DecodeAnimatedCursor(good.data(), n, cursor)) << n;
  // More frames than a cursor may have.
  AniSpec many;
  many.colours.assign(win::kMaxCursorFrames + 1, 0x102030);
  EXPECT_FALSE(Decode(MakeAni(many), cursor));
}

// A cursor whose picture is a PNG cut after a chunk header, alone and as the frames of an
// animation: refused at once (the PNG decoder would read on past the end, and could loop for good
// writing warnings), with nothing on standard error.
TEST(AniCursor, ACutPngPictureIsRefusedAtOnce) {
  const std::string png = testpic::CutPng();
  const testani::Bytes cur = testani::MakeCurOf(testani::Bytes(png.begin(), png.end()), 32, 32);
  const testani::Bytes ani = MakeAni(AniSpec{}, cur);
  testenv::ExpectInChild(
      [&] {
        bool refused = true;
        const std::string said = testenv::StderrOf([&] {
          win::CursorImage image;
          win::AnimatedCursor cursor;
          refused &= !win::DecodeCursorFile(cur.data(), cur.size(), image);
          refused &= !Decode(cur, cursor) && !Decode(ani, cursor);
        });
        if (!said.empty()) std::fprintf(stderr, "standard error got: %.200s\n", said.c_str());
        return refused && said.empty();
      },
      "cursors holding a cut PNG");
}

// The reason a cursor's PNG picture is refused reaches the line that names the cursor.
TEST(AniCursor, ARefusedCursorIsLoggedWithTheReason) {
  const std::string png = testpic::CutPng();
  const testani::Bytes cur = testani::MakeCurOf(testani::Bytes(png.begin(), png.end()), 32, 32);
  const std::string dir = testenv::MakeTempDir("anirefused");
  const std::pair<std::string, testani::Bytes> files[] = {{"/cut.cur", cur}, {"/cut.ani", MakeAni(AniSpec{}, cur)}};
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    win::AnimatedCursor cursor;
    std::string why = "stale";
    EXPECT_FALSE(win::DecodeAnimatedCursor(bytes.data(), bytes.size(), cursor, &why));
    EXPECT_EQ(why, "PNG file cut short inside a chunk");
    testenv::WriteFile(dir + name, testani::AsString(bytes));
    testenv::LogCapture log;
    WindowHandlerWin32 h;
    h.SetCursorFromFile(dir + name);
    EXPECT_EQ(log.Count("Unable to load cursor " + dir + name + ": PNG file cut short inside a chunk"), 1) << log.All();
  }
  // A file that is no cursor has no reason to give.
  const testani::Bytes junk(64, 7);
  win::AnimatedCursor cursor;
  std::string why = "stale";
  EXPECT_FALSE(win::DecodeAnimatedCursor(junk.data(), junk.size(), cursor, &why));
  EXPECT_EQ(why, "");
}

TEST(AniCursor, TheWindowHandlerSwitchesFramesByTheirDurations) {
  const std::string dir = testenv::MakeTempDir("anihandler");
  const std::string file = dir + "/walk.ani";
  testenv::WriteFile(file, testani::AsString(MakeAni(AniSpec{{0xFF0000, 0x00FF00, 0x0000FF}, true, 0, 6, 1, {}, {}})));
  WindowHandlerWin32 h;
  EXPECT_EQ(h.GetCursorStep(), -1);
  ASSERT_TRUE(h.SetCursorFromFile(file));
  ASSERT_EQ(h.m_cursors.Find(file)->m_frames.size(), 3u);
  EXPECT_EQ(h.GetCursorStep(), 0);
  h.AnimateCursor(0.05f);
  EXPECT_EQ(h.GetCursorStep(), 0);
  h.AnimateCursor(0.06f);  // 0.11 s: past the first tenth
  EXPECT_EQ(h.GetCursorStep(), 1);
  h.SetCursorFromFile(file);  // the same cursor again runs on
  EXPECT_EQ(h.GetCursorStep(), 1);
  h.AnimateCursor(1.0e6f);  // a long pause wraps around at once
  EXPECT_GE(h.GetCursorStep(), 0);
  EXPECT_LT(h.GetCursorStep(), 3);
  h.SetCursorHandle(nullptr);
  EXPECT_EQ(h.GetCursorStep(), -1);
}

}  // namespace
