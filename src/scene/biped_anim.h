#pragma once
// Bone-animated figures: the process-wide set of animations (Lua sources ".sbp" and their
// baked binary form ".bpp"), the sampling of a bone's keys, and the figure that plays one
// animation with one sprite per bone.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/math.h"
#include "foundation/named_set.h"
#include "ui/ui_sprite.h"

namespace bones {

// Frames a second of the animation clock, and the length of one key.
constexpr float kFramesPerSecond = 30.0f;
constexpr float kSecondsPerKey = 0.033333335f;

// ".bpp": "bpib", version 5; floats stored as value x 1000 in signed 32-bit integers.
constexpr uint32_t kBinaryMagic = 0x62697062u;
constexpr int32_t kBinaryVersion = 5;
constexpr size_t kBinaryHeaderSize = 36;
constexpr size_t kBinaryBoneSize = 140;
constexpr size_t kBinaryKeySize = 16;
constexpr size_t kNameFieldSize = 64;
// Bounds on what a binary file may ask for, so a damaged header cannot claim all memory.
constexpr int32_t kMaxBinaryBones = 1024;
constexpr int32_t kMaxBinaryFrames = 65536;
constexpr int64_t kMaxBinaryKeys = int64_t(1) << 18;

// A name kept in a 64-byte field: shorter texts whole; a longer one keeps 63 characters that
// end two before its end.
std::string CopyName64(std::string_view text);

struct BoneKey {
  float x = 0.0f;
  float y = 0.0f;
  float rot = 0.0f;  // degrees
  int32_t flags = 0;  // bit 0: visible in this frame
};

class BipedBone {
 public:
  int32_t GetKeyCount() const { return static_cast<int32_t>(m_Keys.size()); }
  // The key's position in pose units (x: pixels x H / W / W, y: pixels / H) and its rotation.
  // Past the end the index wraps or sticks to the last key; a bone without keys gives zeros.
  void GetKey(int32_t index, math::Vec2& pos, float& rot, bool wrap) const;
  // The position as GetKey, the direction as the unit vector (-sin r, -cos r).
  void GetKeyPose(int32_t index, math::Vec2& pos, math::Vec2& dir, bool wrap) const;
  // Blends keys trunc(time) and the one after by the fraction of time.
  void Sample(float time, math::Vec2& pos, math::Vec2& dir, bool wrap) const;
  // The key shown at a whole frame (wrapped or held); null without keys.
  const BoneKey* KeyAt(int32_t index, bool wrap) const;

  uint32_t m_Hash = 0;
  std::string m_Name;
  std::string m_Image;
  float m_Height = 0.0f;
  float m_SortL = 0.0f;
  float m_SortR = 0.0f;
  std::vector<BoneKey> m_Keys;
};

struct BipedAnimation {
  // The first bone of that name hash, or null.
  const BipedBone* FindBone(uint32_t hash) const;

  std::string m_Name;  // base name of the file: the key of the set
  std::string m_File;
  std::vector<BipedBone> m_Bones;
  float m_Duration = 0.0f;
  int32_t m_FrameCount = 0;
  math::Vec2 m_Min{0.0f, 0.0f};  // key units (pixels)
  math::Vec2 m_Max{0.0f, 0.0f};
};

using AnimationSet = num::NamedSet<BipedAnimation*>;

// The set, built and filled from "anim" and "bganim" on first use, destroyed at exit.
AnimationSet* GetAnimationSet();
// Fills the set: every ".bpp", then every ".sbp" whose name is not taken yet.
void LoadAllAnimations(AnimationSet* set);
void LoadBinaryAnimation(AnimationSet* set, const std::string& path);
void LoadScriptAnimation(AnimationSet* set, const std::string& path);
// Reads the bytes of a ".bpp" file; null (after a log line) when its magic, version or
// counts are not acceptable. Records missing at the end repeat the last one read.
std::unique_ptr<BipedAnimation> ReadBinaryAnimation(const uint8_t* data, size_t size, const std::string& path);
// The bytes of a ".bpp" file; every bone gets frame-count keys (a shorter bone repeats its
// keys from the start, a bone without keys writes hidden zero keys).
std::vector<uint8_t> WriteBinaryAnimation(const BipedAnimation& anim);
// Writes "<file without extension, lower-cased>.bpp" on disk.
void ExportAnimation(const BipedAnimation& anim);
// Every animation of the set; the number of animations.
int32_t ExportAllAnimations(AnimationSet* set);
// "ConvertAnimations": loads the loose sources not in the set yet, then exports the set.
void ReloadAndExportAnimations(AnimationSet* set);

// One bone of a figure, kept across animations that share its name.
struct BoneInstance {
  uint32_t m_Hash = 0;
  std::string m_Name;
  ui::UISprite m_Sprite;
  float m_SortL = 0.0f;
  float m_SortR = 0.0f;
  const BipedBone* m_pBone = nullptr;
};

class Biped {
 public:
  Biped();
  ~Biped();
  Biped(const Biped&) = delete;
  Biped& operator=(const Biped&) = delete;

  // Selects the animation by the base name of the text; the same name again (case ignored)
  // without force does nothing and answers false. False when the set has no such animation.
  bool SetAnimation(const std::string& name, bool force);
  // Loads the bones' pictures and sort keys and rewinds; false when fewer than three (and
  // not all) pictures loaded.
  bool LoadImages();
  // Advances the clock; false in the update in which the animation wrapped to its start.
  bool Update(float seconds);
  void Render(const math::Vec2& offset);
  // The animation's key extent in screen fractions, without the scale; nothing without one.
  void GetAnimationExtents(math::Vec2& min, math::Vec2& max) const;
  // The extent of the bone pictures in pose units around the anchor; false (and the
  // animation's extent) when no bone has a picture.
  bool GetBounds(math::Vec2& min, math::Vec2& max) const;
  void SetFlipped(bool flipped);

  BipedAnimation* GetAnimation() const { return m_pAnimation; }
  bool IsFlipped() const { return m_bMirrored; }
  int32_t GetFrame() const { return m_Frame; }
  int32_t GetSlotCount() const { return static_cast<int32_t>(m_Bones.size()); }
  // The instance in a slot (null for an empty slot or an index outside the array).
  BoneInstance* GetSlot(int32_t index) const;

  math::Vec2 m_Pos{0.5f, 0.9f};  // anchor, screen fractions
  std::string m_AnimName;
  float m_Scale = 1.0f;
  float m_Time = 0.0f;  // frames
  float m_Speed = kFramesPerSecond;

 private:
  void BindBones();
  BoneInstance* AllocBoneInstance();
  void SortBones();
  void ComputeBonePose(const BoneInstance& bone, math::Vec2& pos, math::Vec2& dir) const;
  bool IsBoneVisible(const BoneInstance& bone) const;
  void DrawBone(BoneInstance& bone, const math::Vec2& offset);

  std::vector<std::unique_ptr<BoneInstance>> m_Bones;  // slots in draw order
  BipedAnimation* m_pAnimation = nullptr;
  int32_t m_Frame = 0;
  bool m_bMirrored = false;
  bool m_bNeedsSort = false;
};

}  // namespace bones
