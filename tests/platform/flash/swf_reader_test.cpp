// The SWF reader and the player's timelines on movies written by the project's SWF writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../tools/swf_writer.h"
#include "platform/flash/gameswf.h"
#include "platform/flash/swf_reader.h"

namespace {

using namespace swfwriter;
using gameswf::Character;
using gameswf::MovieRoot;

constexpr int kFps = 10;
// The length of one frame step at the movie's rate.
constexpr float kFrame = 1.0f / kFps;

// Frame 0 "intro": a red square at depth 1. Frame 1: a two-frame clip "spinner" at depth 2.
// Frame 2 "loop": the square goes. Frame 3: back to "loop" and play on.
Bytes TimelineMovie(bool compressed) {
  // Sizes given here come back in twips, 20 to a unit: 100 x 80 reads as 2000 x 1600.
  Movie m(100, 80, kFps);
  m.Background({10, 20, 30});
  Shape s;
  s.Rect(0, 0, 400, 400, s.Solid({255, 0, 0}));
  const uint16_t square = m.DefineShape(s);
  // The clip's second frame moves its square 100 to the right, the tx checked later.
  Timeline clip;
  clip.Place(Place::New(1, square));
  clip.ShowFrame();
  clip.Place(Place::Move(1).At(Matrix::Translate(100, 0)));
  clip.ShowFrame();
  const uint16_t spinner = m.DefineSprite(clip);
  m.Label("intro");
  m.Place(Place::New(1, square));
  m.ShowFrame();
  m.Place(Place::New(2, spinner).Name("spinner"));
  m.ShowFrame();
  m.Label("loop");
  m.Remove(1);
  m.ShowFrame();
  // Jumping back to "loop" from the last frame keeps the movie cycling over frames 2 and 3.
  m.Do(Actions().GotoLabel("loop").Play());
  m.ShowFrame();
  return m.Finish(compressed);
}

// On failure the returned pointer is empty and error, when given, holds the reason.
std::shared_ptr<gameswf::MovieDef> Read(const Bytes& b, std::string* error = nullptr) {
  return gameswf::ReadMovie(b.data(), b.size(), error);
}

// Lists a clip's child depths in the children container's iteration order.
std::vector<uint16_t> Depths(const gameswf::Instance& clip) {
  std::vector<uint16_t> d;
  for (const auto& [depth, child] : clip.children) d.push_back(depth);
  return d;
}

// A function-local static list lets the plain function pointer given to register_log_callback
// record lines; error lines start with "E:", the others with "C:".
struct Logged {
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void Log(bool error, const char* message) { Lines().push_back((error ? "E:" : "C:") + std::string(message)); }
};

TEST(SwfReader, ReadsHeaderCharactersAndLabelsPlainAndCompressed) {
  // Both signatures: FWS for an uncompressed body, CWS for a zlib-compressed one.
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "CWS" : "FWS");
    auto def = Read(TimelineMovie(compressed));
    ASSERT_TRUE(def);
    EXPECT_EQ(def->version, 8);
    EXPECT_EQ(def->frameSize.xmax, 2000);
    EXPECT_EQ(def->frameSize.ymax, 1600);
    EXPECT_FLOAT_EQ(def->frameRate, 10.0f);
    EXPECT_EQ(def->frameCount, 4u);
    EXPECT_TRUE(def->hasBackground);
    EXPECT_EQ(def->background, (gameswf::Rgba{10, 20, 30, 255}));
    // Labels map to 0-based frame indexes.
    EXPECT_EQ(def->root.labels.at("intro"), 0u);
    EXPECT_EQ(def->root.labels.at("loop"), 2u);
    ASSERT_TRUE(def->Find(1) && def->Find(2));
    EXPECT_EQ(def->Find(1)->kind, Character::kShape);
    EXPECT_EQ(def->Find(2)->kind, Character::kSprite);
    EXPECT_EQ(def->Find(2)->sprite->frames.size(), 2u);
    const gameswf::ShapeDef& shape = *def->Find(1)->shape;
    ASSERT_EQ(shape.fills.size(), 1u);
    EXPECT_EQ(shape.fills[0].colour, (gameswf::Rgba{255, 0, 0, 255}));
    ASSERT_EQ(shape.paths.size(), 1u);
    // Fill style numbers start at 1, so fill1 = 1 refers to fills[0].
    EXPECT_EQ(shape.paths[0].fill1, 1u);
    // The rectangle is four straight edges; edge 1 ends at the far corner, 400, 400.
    EXPECT_EQ(shape.paths[0].edges.size(), 4u);
    EXPECT_EQ(shape.paths[0].edges[1].x1, 400);
    EXPECT_EQ(shape.paths[0].edges[1].y1, 400);
  }
}

TEST(SwfReader, RefusesDamagedFiles) {
  const Bytes good = TimelineMovie(false);
  Bytes truncated(good.begin(), good.begin() + good.size() / 2);
  Bytes badSignature = good;
  badSignature[0] = 'X';
  Bytes badZlib = TimelineMovie(true);
  // Flipping every byte from offset 12 on damages the compressed stream, so inflating must fail.
  for (size_t i = 12; i < badZlib.size(); ++i) badZlib[i] ^= 0x5A;
  Bytes longTag = good;
  // The first tag after the 14-byte header claims far more bytes than the file holds.
  longTag[good.size() - 2] = 0xFF;
  longTag[good.size() - 1] = 0xFF;
  Bytes emptyFrame = good;
  emptyFrame[8] = 0x08;  // a rectangle of one-bit fields: no area
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {{"empty", {}}, {"signature", badSignature}, {"truncated", truncated}, {"zlib", badZlib},
               {"long tag", longTag}, {"frame", emptyFrame}};
  // Every damaged file must be refused and leave a reason.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(Read(c.bytes, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(SwfPlayer, DisplayListFollowsTheFramesAndClipsKeepTheirState) {
  MovieRoot root(Read(TimelineMovie(false)));
  const gameswf::Instance& top = root.get_root_instance();
  EXPECT_EQ(root.get_current_frame(), 0u);
  EXPECT_EQ(Depths(top), (std::vector<uint16_t>{1}));
  root.advance(kFrame);
  EXPECT_EQ(root.get_current_frame(), 1u);
  EXPECT_EQ(Depths(top), (std::vector<uint16_t>{1, 2}));
  const gameswf::Instance* clip = top.children.at(2).get();
  EXPECT_EQ(clip->name, "spinner");
  EXPECT_EQ(clip->frame, 0u);  // placed this frame: shows its first frame
  root.advance(kFrame);
  EXPECT_EQ(root.get_current_frame(), 2u);
  EXPECT_EQ(Depths(top), (std::vector<uint16_t>{2}));
  EXPECT_EQ(clip->frame, 1u);
  // The clip's square at depth 1 has moved to its second-frame place.
  EXPECT_FLOAT_EQ(clip->children.at(1)->matrix.tx, 100.0f);
  // Frame 3 jumps back to "loop" and plays on; the clip at depth 2 stays the same object.
  root.advance(kFrame);
  // Entering frame 3 runs its jump, so the frame shown after this step is 2 again and the movie
  // keeps playing.
  EXPECT_EQ(root.get_current_frame(), 2u);
  EXPECT_TRUE(root.is_playing());
  EXPECT_EQ(top.children.at(2).get(), clip);
  EXPECT_EQ(clip->frame, 0u);  // clips loop
  root.advance(kFrame);  // frame 3's actions run as it is entered
  EXPECT_EQ(root.get_current_frame(), 2u);
  EXPECT_EQ(clip->frame, 1u);
  // Going back to the start rebuilds the list of frame 0.
  root.goto_frame(0);
  EXPECT_EQ(Depths(top), (std::vector<uint16_t>{1}));
}

TEST(SwfPlayer, RootHoldsOnItsLastFrameAndStopsWhereTold) {
  Movie m(10, 10, kFps);
  for (int i = 0; i < 3; ++i) m.ShowFrame();
  MovieRoot root(Read(m.Finish(false)));
  // Ten frames' time on a 3-frame movie ends on the last frame, index 2, and more time leaves it
  // there.
  root.advance(kFrame * 10);
  EXPECT_EQ(root.get_current_frame(), 2u);
  root.advance(kFrame);
  EXPECT_EQ(root.get_current_frame(), 2u);

  Movie s(10, 10, kFps);
  s.ShowFrame();
  // The Stop action sits in frame 1, so play halts as frame 1 is entered and five frames' time
  // does not move it.
  s.Do(Actions().Stop());
  s.ShowFrame();
  s.ShowFrame();
  MovieRoot stopped(Read(s.Finish(false)));
  stopped.advance(kFrame * 5);
  EXPECT_EQ(stopped.get_current_frame(), 1u);
  EXPECT_FALSE(stopped.is_playing());
}

TEST(SwfPlayer, FsCommandsReachTheCallbackAndUnknownActionsLogOnce) {
  struct Seen {
    static std::vector<std::string>& List() {
      static std::vector<std::string> l;
      return l;
    }
    // Records each command as "command|argument".
    static void Command(MovieRoot*, const char* command, const char* argument) {
      List().push_back(std::string(command) + "|" + argument);
    }
  };
  gameswf::register_fscommand_callback(&Seen::Command);
  gameswf::register_log_callback(&Logged::Log);
  Movie m(10, 10, kFps);
  m.ShowFrame();
  // The same unknown action code appears twice and the frame is entered twice, yet the log gets
  // one line; the GetUrl to an ordinary target adds nothing to the command list.
  m.Do(Actions().Op(0x17).FsCommand("lantern", "lit").Op(0x17).GetUrl("http://example.invalid", "_blank"));
  m.ShowFrame();
  // Cleared after the callbacks are set, so only lines from this movie count.
  Logged::Lines().clear();
  MovieRoot root(Read(m.Finish(false)));
  // advance enters frame 1; going to 0 and back to 1 enters it again, hence two commands.
  root.advance(kFrame);
  root.goto_frame(0);
  root.goto_frame(1);
  EXPECT_EQ(Seen::List(), (std::vector<std::string>{"lantern|lit", "lantern|lit"}));
  ASSERT_EQ(Logged::Lines().size(), 1u);
  EXPECT_NE(Logged::Lines()[0].find("0x17"), std::string::npos);
  // Unregistered so later tests never call these callbacks.
  gameswf::register_fscommand_callback(nullptr);
  gameswf::register_log_callback(nullptr);
}

TEST(SwfReader, DecodesLosslessAndJpegBitmaps) {
  Movie m(10, 10, kFps);
  const std::vector<uint32_t> px = {0xFFFF0000u, 0x80008000u, 0x00000000u, 0xFF0000FFu};
  const uint16_t lossless = m.DefineBitsLossless2(2, 2, px);
  std::vector<uint32_t> grey(16 * 16, 0xC0808080u);
  // The last argument picks a JPEG with an alpha plane: that one keeps 0xC0, the other two read
  // 0xFF.
  const uint16_t jpeg = m.DefineBitsJpeg(16, 16, grey, true);
  const uint16_t opaque = m.DefineBitsJpeg(16, 16, grey, false);
  const uint16_t split = m.DefineBitsWithTables(16, 16, grey);
  ASSERT_NE(split, 0);
  m.ShowFrame();
  auto def = Read(m.Finish(true));
  ASSERT_TRUE(def);
  const gameswf::BitmapDef& a = *def->Find(lossless)->bitmap;
  EXPECT_EQ(a.width, 2);
  EXPECT_EQ(a.pixels[0], 0xFFFF0000u);
  EXPECT_EQ(a.pixels[1] >> 24, 0x80u);
  EXPECT_NEAR(int((a.pixels[1] >> 8) & 255), 0x80, 2);  // stored premultiplied, read back straight
  EXPECT_EQ(a.pixels[3], 0xFF0000FFu);
  for (uint16_t id : {jpeg, opaque, split}) {
    const gameswf::BitmapDef& b = *def->Find(id)->bitmap;
    ASSERT_EQ(b.width, 16);
    // Pixel 40 is row 2, column 8 of the 16-wide picture; lossy coding is allowed 4 either way
    // from 0x80.
    EXPECT_NEAR(int(b.pixels[40] & 255), 0x80, 4);
    EXPECT_EQ(b.pixels[40] >> 24, id == jpeg ? 0xC0u : 0xFFu);
  }
}

// A picture of a movie that the picture reader refuses gives that reader's reason.
TEST(SwfReader, ARefusedPictureGivesItsReason) {
  Movie m(10, 10, kFps);
  Writer wr;
  // Tag 21 (DefineBitsJPEG2) carries the character id followed by the JPEG bytes.
  wr.U16(m.NewId());
  wr.Raw(Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08});  // picture data before any frame header
  wr.Raw(Bytes(40, 0));
  m.Tag(21, wr.Take());
  m.ShowFrame();
  std::string error;
  EXPECT_FALSE(Read(m.Finish(false), &error));
  // The movie reader puts "bad JPEG data: " before the picture reader's own message, the one the
  // image tests expect for these same bytes.
  EXPECT_EQ(error, "bad JPEG data: no picture size in the header");
}

TEST(SwfPlayer, SoundsAreMadeOnceAndPlayedWithTheirLoopCount) {
  // Records every call the player makes; create_sound returns handle 7 for every sound.
  struct Recorder : gameswf::sound_handler {
    std::vector<std::string> calls;
    int create_sound(void*, int bytes, int samples, format_type format, int rate, bool stereo) override {
      calls.push_back("create " + std::to_string(format) + " " + std::to_string(bytes) + " " + std::to_string(rate));
      return 7;
    }
    void play_sound(int handle, int loops) override {
      calls.push_back("play " + std::to_string(handle) + " " + std::to_string(loops));
    }
    void stop_sound(int handle) override { calls.push_back("stop " + std::to_string(handle)); }
    void delete_sound(int handle) override { calls.push_back("delete " + std::to_string(handle)); }
  } recorder;
  gameswf::set_sound_handler(&recorder);
  Movie m(10, 10, kFps);
  // 441 16-bit samples are 882 bytes, as the create call records.
  const uint16_t chime = m.DefineSound(std::vector<int16_t>(441, 1000));
  m.StartSound(chime, 3);
  m.ShowFrame();
  // With its third argument true, this start in frame 1 shows up as "stop 7".
  m.StartSound(chime, 1, true);
  m.ShowFrame();
  {
    MovieRoot root(Read(m.Finish(false)));
    root.advance(kFrame);
  }
  gameswf::set_sound_handler(nullptr);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"create 7 882 44100", "play 7 3", "stop 7", "delete 7"}));
}

TEST(SwfPlayer, AClipThatPlacesItselfStaysBounded) {
  // Clip 1 places clip 1 at two depths: without limits this doubles at every level.
  Bytes body;
  // The sprite body: id 1, one frame, two PlaceObject2 tags (26), ShowFrame (1) and End (0); tag
  // 39 defines it as a sprite.
  Writer w;
  w.U16(1);
  w.U16(1);
  body = w.Take();
  AppendTag(body, 26, PlaceObject2(Place::New(1, 1)));
  AppendTag(body, 26, PlaceObject2(Place::New(2, 1)));
  AppendTag(body, 1, {});
  AppendTag(body, 0, {});
  Movie m(10, 10, kFps);
  m.Tag(39, body);
  m.Place(Place::New(1, 1));
  m.ShowFrame();
  m.ShowFrame();
  MovieRoot root(Read(m.Finish(false)));
  for (int i = 0; i < 4; ++i) root.advance(kFrame);
  size_t count = 0;
  // An explicit stack walks the whole tree without recursion, counting every instance below the
  // root.
  std::vector<const gameswf::Instance*> stack{&root.get_root_instance()};
  while (!stack.empty()) {
    const gameswf::Instance* p = stack.back();
    stack.pop_back();
    for (const auto& [d, c] : p->children) {
      ++count;
      stack.push_back(c.get());
    }
  }
  // More than 16 shows the nesting went several levels; at most 20000 shows it was cut off.
  EXPECT_GT(count, 16u);
  EXPECT_LE(count, 20000u);
}

}  // namespace

namespace {

TEST(SwfPlayer, TheDemoMoviePlaysItsIntroOnceThenLoops) {
  std::vector<uint8_t> bytes;
  gameswf::File file(std::fopen(OSTREL_SOURCE_DIR "/data/flash/beacon.swf", "rb"));
  // The whole file must be read within the kMaxFileBytes limit.
  ASSERT_TRUE(file.ReadAll(bytes, gameswf::kMaxFileBytes));
  std::string error;
  auto def = gameswf::ReadMovie(bytes.data(), bytes.size(), &error);
  ASSERT_TRUE(def) << error;
  EXPECT_EQ(def->frameCount, 34u);
  EXPECT_EQ(def->root.labels.at("loop"), 10u);
  // Static, so the lambda needs no capture and can convert to the plain function pointer the
  // callback takes.
  static int commands = 0;
  gameswf::register_fscommand_callback([](MovieRoot*, const char* command, const char* argument) {
    if (std::string(command) == "beacon" && std::string(argument) == "lit") ++commands;
  });
  MovieRoot root(def);
  EXPECT_EQ(Depths(root.get_root_instance()), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 8, 9, 10}));
  // The child at depth 5 has clip depth 6, masking the depths up to 6.
  EXPECT_EQ(root.get_root_instance().children.at(5)->clipDepth, 6);
  // 40 frames at 12 per second: entering frame 33 jumps back to 10, so the 33rd step shows 10.
  for (int i = 0; i < 40; ++i) root.advance(1.0f / 12.0f);
  // After the jump at step 33, seven more steps reach frame 17.
  EXPECT_EQ(root.get_current_frame(), 17u);
  // The intro plays once, so the command is counted once.
  EXPECT_EQ(commands, 1);
  const gameswf::Instance& sign = *root.get_root_instance().children.at(10);
  // The clip at depth 10 has stopped on its frame 7.
  EXPECT_EQ(sign.frame, 7u);
  EXPECT_FALSE(sign.playing);
  gameswf::register_fscommand_callback(nullptr);
}

}  // namespace
