// Bone animations: the 64-byte name rule, the ".sbp" and ".bpp" loaders and the bake, damaged
// binary files, the set's fill order, key sampling, and the figure's clock, slots and sorting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/little_endian.h"
#include "foundation/log.h"
#include "graphics/graphics.h"
#include "scene/biped_anim.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace {

using math::Vec2;
using testenv::LogCapture;

constexpr const char* kCat = R"(
AnimationData = {
  { Name = "body", Height = 12.5, DefaultImg = "body.png", DefaultsortL = 2, DefaultsortR = 5,
    Frames = { { Pos = { 10, -4 }, Rot = 90 }, { Pos = { 12.3456, -2 }, Rot = 45, Visible = false },
               { Pos = { -6, 8 }, Rot = -30 } } },
  { Name = "tail", DefaultImg = "tail.png", DefaultsortL = 1,
    Frames = { { Pos = { 1, 1 } }, "not a key", { Pos = { 3, 3 }, Rot = 10 } } },
  { Name = "ghost" },
  "not a bone",
}
)";

class BoneFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testenv::MakeTempDir("bones");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    UpdateScreenMetrics(1024, 768);
  }
  std::string dir;
};

TEST(BoneNames, SixtyFourByteRule) {
  const std::string seventy = "0123456789012345678901234567890123456789012345678901234567890123456789";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"tail", "tail"},
      {std::string(63, 'a'), std::string(63, 'a')},
      {std::string(64, 'b'), std::string(63, 'b')},
      {seventy, seventy.substr(5, 63)},  // the 6th to the 68th character
  };
  for (const Case& c : cases) EXPECT_EQ(bones::CopyName64(c.in), c.out) << c.in;
}

TEST_F(BoneFiles, ScriptAnimationLoadsWithDefaultsAndWarnings) {
  testenv::WriteFile(dir + "/anim/cat.sbp", kCat);
  bones::AnimationSet set;
  LogCapture log;
  bones::LoadScriptAnimation(&set, "anim/cat.sbp");
  EXPECT_TRUE(log.Has("Bone ghost in animation cat has no animations!"));
  bones::BipedAnimation* cat = set.Find("CAT");
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->m_File, "anim/cat.sbp");
  ASSERT_EQ(cat->m_Bones.size(), 4u);
  EXPECT_EQ(cat->m_FrameCount, 3);
  EXPECT_FLOAT_EQ(cat->m_Duration, 3 * bones::kSecondsPerKey);
  EXPECT_FLOAT_EQ(cat->m_Min.x, -6.0f);
  EXPECT_FLOAT_EQ(cat->m_Min.y, -4.0f);
  EXPECT_FLOAT_EQ(cat->m_Max.x, 12.3456f);
  EXPECT_FLOAT_EQ(cat->m_Max.y, 8.0f);
  const bones::BipedBone& body = cat->m_Bones[0];
  EXPECT_EQ(body.m_Image, "body.png");
  EXPECT_FLOAT_EQ(body.m_SortR, 5.0f);
  EXPECT_EQ(body.m_Keys[0].flags, 1);
  EXPECT_EQ(body.m_Keys[1].flags, 0);
  const bones::BipedBone& tail = cat->m_Bones[1];
  EXPECT_FLOAT_EQ(tail.m_SortR, 1.0f);  // defaults to the left key
  EXPECT_EQ(tail.m_Keys[1].flags, 0);   // an entry that is not a table: a hidden zero key
  EXPECT_EQ(cat->FindBone(HashName("TAIL")), &tail);
  EXPECT_TRUE(cat->m_Bones[2].m_Keys.empty());
  EXPECT_EQ(cat->m_Bones[3].m_Hash, 0u);  // not a table: an empty bone

  // A second source of the same name is skipped without a word; a broken one is reported.
  testenv::WriteFile(dir + "/bganim/cat.sbp", "AnimationData = {}");
  testenv::WriteFile(dir + "/bganim/broken.sbp", "AnimationData = {");
  bones::LoadScriptAnimation(&set, "bganim/cat.sbp");
  EXPECT_EQ(set.Find("cat")->m_Bones.size(), 4u);
  bones::LoadScriptAnimation(&set, "bganim/broken.sbp");
  EXPECT_TRUE(log.Has("Unable to load biped data bganim/broken.sbp!"));
  EXPECT_EQ(set.Find("broken"), nullptr);
}

TEST_F(BoneFiles, BakedFileReadsBackTruncatedToThousandths) {
  testenv::WriteFile(dir + "/anim/cat.sbp", kCat);
  bones::AnimationSet set;
  bones::LoadScriptAnimation(&set, "anim/cat.sbp");
  const std::vector<uint8_t> bytes = bones::WriteBinaryAnimation(*set.Find("cat"));
  ASSERT_EQ(bytes.size(), bones::kBinaryHeaderSize + 4 * (bones::kBinaryBoneSize + 3 * bones::kBinaryKeySize));
  auto back = bones::ReadBinaryAnimation(bytes.data(), bytes.size(), "anim/cat.bpp");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_Name, "cat");
  ASSERT_EQ(back->m_Bones.size(), 4u);
  EXPECT_EQ(back->m_FrameCount, 3);
  EXPECT_FLOAT_EQ(back->m_Max.x, 12.345f);
  const bones::BipedBone& body = back->m_Bones[0];
  EXPECT_EQ(body.m_Name, "body");
  EXPECT_EQ(body.m_Hash, HashName("body"));
  EXPECT_EQ(body.m_Image, "body.png");
  EXPECT_FLOAT_EQ(body.m_Height, 12.5f);
  EXPECT_FLOAT_EQ(body.m_Keys[1].x, 12.345f);
  EXPECT_FLOAT_EQ(body.m_Keys[2].rot, -30.0f);
  EXPECT_EQ(body.m_Keys[1].flags, 0);
  // A bone with fewer keys repeats them; a bone without keys gets hidden zero keys.
  ASSERT_EQ(back->m_Bones[2].m_Keys.size(), 3u);
  EXPECT_EQ(back->m_Bones[2].m_Keys[0].flags, 0);

  // "ConvertAnimations" writes the file beside the source and the set reads it.
  bones::ExportAnimation(*set.Find("cat"));
  ASSERT_TRUE(std::filesystem::exists(dir + "/anim/cat.bpp"));
  bones::AnimationSet fromDisk;
  bones::LoadBinaryAnimation(&fromDisk, "anim/cat.bpp");
  ASSERT_NE(fromDisk.Find("cat"), nullptr);
  EXPECT_EQ(fromDisk.Find("cat")->m_Bones[1].m_Name, "tail");
}

TEST_F(BoneFiles, DamagedBinaryFilesAreReadSafely) {
  testenv::WriteFile(dir + "/anim/cat.sbp", kCat);
  bones::AnimationSet set;
  bones::LoadScriptAnimation(&set, "anim/cat.sbp");
  std::vector<uint8_t> bytes = bones::WriteBinaryAnimation(*set.Find("cat"));
  LogCapture log;

  // Every cut either refuses the header or reads with the last record repeated.
  for (size_t cut = 0; cut <= bytes.size(); cut += 7) {
    auto anim = bones::ReadBinaryAnimation(bytes.data(), cut, "x.bpp");
    if (cut < bones::kBinaryHeaderSize) {
      EXPECT_EQ(anim, nullptr);
      continue;
    }
    ASSERT_NE(anim, nullptr) << cut;
    EXPECT_EQ(anim->m_Bones.size(), 4u);
    for (const bones::BipedBone& b : anim->m_Bones) EXPECT_EQ(b.m_Keys.size(), 3u);
  }
  // Cut inside the tail's record: it keeps the body's record and the body's last key.
  const size_t tailRecord = bones::kBinaryHeaderSize + bones::kBinaryBoneSize + 3 * bones::kBinaryKeySize;
  auto cutAnim = bones::ReadBinaryAnimation(bytes.data(), tailRecord + 20, "x.bpp");
  ASSERT_NE(cutAnim, nullptr);
  EXPECT_EQ(cutAnim->m_Bones[1].m_Name, "body");
  EXPECT_FLOAT_EQ(cutAnim->m_Bones[1].m_Keys[2].rot, -30.0f);
  EXPECT_FLOAT_EQ(cutAnim->m_Bones[3].m_Keys[0].rot, -30.0f);

  // Counts no file of this kind can hold are refused before anything is allocated.
  struct Count {
    uint32_t frames, bones;
  } counts[] = {{0x7FFFFFFFu, 1}, {3, 0x7FFFFFFFu}, {0xFFFFFFFFu, 1}, {60000, 4000}};
  for (const Count& c : counts) {
    std::vector<uint8_t> big(bytes.begin(), bytes.begin() + bones::kBinaryHeaderSize);
    util::PutLE32(big.data() + 28, c.frames);
    util::PutLE32(big.data() + 32, c.bones);
    EXPECT_EQ(bones::ReadBinaryAnimation(big.data(), big.size(), "big.bpp"), nullptr);
  }
  EXPECT_TRUE(log.Has("has invalid bone or frame count"));

  // A name field without a terminator stays inside its 64 bytes.
  std::vector<uint8_t> noNul = bytes;
  std::fill(noNul.begin() + bones::kBinaryHeaderSize, noNul.begin() + bones::kBinaryHeaderSize + 64, uint8_t('n'));
  auto named = bones::ReadBinaryAnimation(noNul.data(), noNul.size(), "x.bpp");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->m_Bones[0].m_Name, std::string(63, 'n'));
}

TEST_F(BoneFiles, BinaryWinsAndAWrongVersionFallsBackToTheSource) {
  testenv::WriteFile(dir + "/anim/cat.sbp", kCat);
  testenv::WriteFile(dir + "/bganim/dog.sbp", kCat);
  testenv::WriteFile(dir + "/anim/owl.sbp", kCat);
  {
    bones::AnimationSet set;
    bones::LoadScriptAnimation(&set, "anim/cat.sbp");
    std::vector<uint8_t> bin = bones::WriteBinaryAnimation(*set.Find("cat"));
    bin.resize(bones::kBinaryHeaderSize);
    util::PutLE32(bin.data() + 32, 0);  // no bones: tells the binary from the source
    testenv::WriteFile(dir + "/anim/cat.bpp", std::string(bin.begin(), bin.end()));
    util::PutLE32(bin.data() + 4, 4);
    testenv::WriteFile(dir + "/bganim/dog.bpp", std::string(bin.begin(), bin.end()));
  }
  bones::AnimationSet set;
  LogCapture log;
  bones::LoadAllAnimations(&set);
  ASSERT_NE(set.Find("cat"), nullptr);
  EXPECT_TRUE(set.Find("cat")->m_Bones.empty());
  EXPECT_EQ(log.Count("+Animation file has invalid magic or version ID"), 1);
  ASSERT_NE(set.Find("dog"), nullptr);
  EXPECT_EQ(set.Find("dog")->m_Bones.size(), 4u);
  EXPECT_NE(set.Find("owl"), nullptr);
  bones::LoadBinaryAnimation(&set, "anim/cat.bpp");
  EXPECT_TRUE(log.Has("+Animation anim/cat.bpp already exists as cat"));
  bones::LoadBinaryAnimation(&set, "anim/none.bpp");
  EXPECT_TRUE(log.Has("+Unable to load Animation anim/none.bpp!"));
}

// A damaged ".bpp" is named in the log: one that cannot be read gives way to its ".sbp", one cut
// short is read as far as it goes.
TEST_F(BoneFiles, DamagedBinaryFilesAreNamedInTheLog) {
  std::vector<uint8_t> good;
  {
    testenv::WriteFile(dir + "/src/cat.sbp", kCat);
    bones::AnimationSet source;
    bones::LoadScriptAnimation(&source, "src/cat.sbp");
    good = bones::WriteBinaryAnimation(*source.Find("cat"));
  }
  std::string random(300, '\0');
  uint32_t seed = 12345;
  for (char& c : random) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  const std::string whole(good.begin(), good.end());
  struct Case {
    const char* name;
    std::string bytes;
    const char* line;
    size_t bones;  // 4 from the binary file, 0 from the source
  } cases[] = {
      {"noise", random, "+Animation file has invalid magic or version ID: anim/noise.bpp", 0},
      {"stub", whole.substr(0, 20), "+Animation file has invalid magic or version ID: anim/stub.bpp", 0},
      {"cut", whole.substr(0, whole.size() / 2), "+Animation file anim/cut.bpp is cut short", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = dir + "/anim/" + c.name;
    testenv::WriteFile(base + ".bpp", c.bytes);
    testenv::WriteFile(base + ".sbp", "AnimationData = {}");  // no bones: tells the source apart
  }
  bones::AnimationSet set;
  LogCapture log;
  bones::LoadAllAnimations(&set);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(log.Count(c.line), 1) << log.All();
    ASSERT_NE(set.Find(c.name), nullptr);
    EXPECT_EQ(set.Find(c.name)->m_Bones.size(), c.bones);
  }
  // A whole file reads without a word.
  EXPECT_NE(bones::ReadBinaryAnimation(good.data(), good.size(), "anim/whole.bpp"), nullptr);
  EXPECT_FALSE(log.Has("anim/whole.bpp"));
}

TEST_F(BoneFiles, ConvertWritesIntoTheFolderAsItIsSpelledOnDisk) {
  testenv::WriteFile(dir + "/Anim/Sleep.sbp", kCat);
  bones::AnimationSet set;
  bones::ReloadAndExportAnimations(&set);
  ASSERT_NE(set.Find("sleep"), nullptr);
  EXPECT_TRUE(std::filesystem::exists(dir + "/Anim/sleep.bpp"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/anim"));
}

bones::BipedBone MakeBone(const char* name, std::vector<bones::BoneKey> keys, float sortL = 0.0f,
                          float sortR = 0.0f) {
  bones::BipedBone b;
  b.m_Name = name;
  b.m_Hash = HashName(name);
  b.m_Keys = std::move(keys);
  b.m_SortL = sortL;
  b.m_SortR = sortR;
  return b;
}

TEST(BoneKeys, SamplingWrapsOrHolds) {
  UpdateScreenMetrics(1024, 768);
  bones::BipedBone b = MakeBone("b", {{0, 0, 0, 1}, {1024, 768, 90, 1}, {2048, 0, 180, 1}});
  Vec2 pos, dir;
  float rot = 0.0f;
  b.GetKey(1, pos, rot, true);
  EXPECT_FLOAT_EQ(pos.x, 768.0f / 1024.0f);  // key x x H / W / W
  EXPECT_FLOAT_EQ(pos.y, 1.0f);
  EXPECT_FLOAT_EQ(rot, 90.0f);
  b.GetKey(4, pos, rot, true);  // wraps to key 1
  EXPECT_FLOAT_EQ(rot, 90.0f);
  b.GetKey(4, pos, rot, false);  // holds the last key
  EXPECT_FLOAT_EQ(rot, 180.0f);
  b.GetKeyPose(0, pos, dir, true);
  EXPECT_NEAR(dir.x, 0.0f, 1e-4f);
  EXPECT_NEAR(dir.y, -1.0f, 1e-4f);  // 0 degrees points up the screen

  // 2.25 blends key 2 into key 0 by a quarter.
  b.Sample(2.25f, pos, dir, true);
  EXPECT_NEAR(pos.x, 0.75f * (2048.0f * 768.0f / 1024.0f / 1024.0f), 1e-5f);
  b.Sample(2.25f, pos, dir, false);
  EXPECT_NEAR(pos.x, 2048.0f * 768.0f / 1024.0f / 1024.0f, 1e-5f);
  b.Sample(1.5f, pos, dir, true);
  EXPECT_NEAR(dir.Magnitude(), 1.0f, 1e-5f);
  // A bone without keys samples as zero.
  bones::BipedBone empty;
  empty.Sample(5.0f, pos, dir, true);
  EXPECT_FLOAT_EQ(pos.x, 0.0f);
}

// Figures play animations put straight into the shared set.
class Figures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(chdir(testenv::MakeTempDir("figures").c_str()), 0);
    UpdateScreenMetrics(1024, 768);
    bones::AnimationSet* set = bones::GetAnimationSet();
    Add(set, "abc", {MakeBone("A", Keys(30)), MakeBone("B", Keys(30)), MakeBone("C", Keys(30))});
    Add(set, "bcd", {MakeBone("B", Keys(2)), MakeBone("C", Keys(2)), MakeBone("D", Keys(2))});
    Add(set, "sorted", {MakeBone("hi", Keys(1), 4.3f, 1.0f), MakeBone("lo", Keys(1), 3.2f, 2.0f),
                        MakeBone("tie1", Keys(1), 5.0f, 0.0f), MakeBone("tie2", Keys(1), 5.0f, 0.0f)});
    // An arm 0.1 below the anchor pointing left (hidden in its first key), and a bone far off
    // without a picture.
    bones::BipedBone arm = MakeBone("arm", {{0, 76.8f, 90, 0}, {0, 76.8f, 90, 1}});
    arm.m_Image = "arm.png";
    Add(set, "posed", {arm, MakeBone("ghost", {{1000, 1000, 0, 1}, {1000, 1000, 0, 1}})});
  }
  static std::vector<bones::BoneKey> Keys(int n) { return std::vector<bones::BoneKey>(size_t(n), {0, 0, 0, 1}); }
  static void Add(bones::AnimationSet* set, const char* name, std::vector<bones::BipedBone> b) {
    auto* anim = new bones::BipedAnimation;
    anim->m_Name = name;
    anim->m_Bones = std::move(b);
    for (auto& bone : anim->m_Bones) anim->m_FrameCount = std::max(anim->m_FrameCount, bone.GetKeyCount());
    anim->m_Min = Vec2(-102.4f, -76.8f);
    anim->m_Max = Vec2(204.8f, 0.0f);
    set->Add(name, anim);
  }
  static std::vector<std::string> Order(const bones::Biped& f) {
    std::vector<std::string> names;
    for (int i = 0; i < f.GetSlotCount(); ++i) names.push_back(f.GetSlot(i) ? f.GetSlot(i)->m_Name : "-");
    return names;
  }
};

TEST_F(Figures, SettingTheSameNameAgainNeedsForce) {
  bones::Biped f;
  EXPECT_FALSE(f.SetAnimation("anim/unknown.sbp", false));
  EXPECT_EQ(f.GetAnimation(), nullptr);
  EXPECT_TRUE(f.Update(1.0f));
  Vec2 mn, mx;
  EXPECT_FALSE(f.GetBounds(mn, mx));
  EXPECT_FLOAT_EQ(mn.x, 1000.0f);
  EXPECT_FLOAT_EQ(mx.y, -1000.0f);

  EXPECT_TRUE(f.SetAnimation("anim/abc.sbp", false));
  f.m_Time = 12.0f;
  EXPECT_FALSE(f.SetAnimation("ANIM/ABC.SBP", false));
  EXPECT_FLOAT_EQ(f.m_Time, 12.0f);
  EXPECT_TRUE(f.SetAnimation("ANIM/ABC.SBP", true));
  EXPECT_FLOAT_EQ(f.m_Time, 0.0f);
  f.GetAnimationExtents(mn, mx);
  EXPECT_FLOAT_EQ(mn.x, -0.1f);
  EXPECT_FLOAT_EQ(mn.y, -0.1f);
  EXPECT_FLOAT_EQ(mx.x, 0.2f);
}

TEST_F(Figures, UpdateReportsTheWrapOnce) {
  bones::Biped f;
  ASSERT_TRUE(f.SetAnimation("abc", false));
  f.m_Time = 29.5f;
  EXPECT_FALSE(f.Update(1.0f / 30.0f));  // frame 29 to frame 0
  EXPECT_EQ(f.GetFrame(), 0);
  EXPECT_TRUE(f.Update(1.0f / 30.0f));
  f.m_Time = 10.0f;
  EXPECT_TRUE(f.Update(0.5f));  // 15 frames on
  EXPECT_EQ(f.GetFrame(), 25);
  EXPECT_TRUE(f.Update(0.01f));  // within frame 25
  EXPECT_EQ(f.GetFrame(), 25);
}

TEST_F(Figures, BoundsCoverTheBonePicturesAtScaleAndMirrored) {
  fakegfx::FakeGraphics gfx;
  gfx.loadWidth = 128;  // 0.125 x 0.125 of the screen
  gfx.loadHeight = 96;
  bones::Biped f;
  ASSERT_TRUE(f.SetAnimation("posed", false));
  f.LoadImages();
  f.m_Scale = 2.0f;
  // Pose (0, 0.2), end 0.25 to the left, margin (0.125 + 0.125) / 4.
  struct Case {
    bool mirrored;
    float minX, minY, maxX, maxY;
  } cases[] = {{false, -0.3125f, 0.1375f, 0.0f, 0.2625f}, {true, 0.0f, 0.1375f, 0.3125f, 0.2625f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mirrored);
    f.SetFlipped(c.mirrored);
    Vec2 mn, mx;
    EXPECT_TRUE(f.GetBounds(mn, mx));
    // The direction at 90 degrees is (-1, 0) up to the rounded quarter turn (3e-4).
    EXPECT_NEAR(mn.x, c.minX, 5e-4f);
    EXPECT_NEAR(mn.y, c.minY, 5e-4f);
    EXPECT_NEAR(mx.x, c.maxX, 5e-4f);
    EXPECT_NEAR(mx.y, c.maxY, 5e-4f);
  }
}

TEST_F(Figures, SwitchingSkeletonsRunsOutOfSlots) {
  bones::Biped f;
  ASSERT_TRUE(f.SetAnimation("abc", false));
  f.LoadImages();
  ASSERT_EQ(f.GetSlotCount(), 3);
  bones::BoneInstance* b = f.GetSlot(1);
  bones::BoneInstance* c = f.GetSlot(2);
  ASSERT_TRUE(f.SetAnimation("bcd", false));
  EXPECT_EQ(Order(f), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(f.GetSlot(1), b);
  EXPECT_EQ(f.GetSlot(2), c);
  EXPECT_EQ(f.GetSlot(0)->m_pBone, nullptr);  // A stays, unbound; D has no slot
  EXPECT_NE(f.GetSlot(1)->m_pBone, nullptr);
  // Sampling and visibility stay inside the new animation's two keys.
  f.Update(5.0f);
  f.Render(Vec2(0.0f, 0.0f));
}

TEST_F(Figures, SortByLeftOrRightKeyKeepingTiesInSlotOrder) {
  bones::Biped f;
  ASSERT_TRUE(f.SetAnimation("sorted", false));
  f.LoadImages();
  EXPECT_EQ(Order(f), (std::vector<std::string>{"lo", "hi", "tie1", "tie2"}));
  f.SetFlipped(true);
  EXPECT_TRUE(f.IsFlipped());
  EXPECT_EQ(Order(f), (std::vector<std::string>{"tie1", "tie2", "hi", "lo"}));
  f.SetFlipped(false);
  EXPECT_EQ(Order(f), (std::vector<std::string>{"lo", "hi", "tie1", "tie2"}));
}

}  // namespace
