/*
 * Loads biped bone animations from binary record files and Lua data files into one shared set,
 * writes them back in the binary form, and plays them on a figure. GetAnimationSet fills the set
 * on first use: each folder's archive entries, or else its loose files, go to a loader that builds
 * a BipedAnimation whose bones each hold a list of keys. A Biped binds its instance slots to an
 * animation's bones by name hash in SetAnimation. LoadImages then gives the slots pictures and
 * sort values and orders them, Update moves the clock, and Render draws each visible bone as a
 * textured quad placed by blending the two keys around the clock.
 */
#include "scene/biped_anim.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/file_io.h"
#include "foundation/file_list.h"
#include "foundation/little_endian.h"
#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/strman.h"
#include "foundation/vfs.h"
#include "graphics/graphics.h"
#include "ui/ui_manager.h"

namespace bones {

// Texts shorter than kNameFieldSize come back whole; longer ones keep a window of kNameFieldSize -
// 1 characters that ends two characters before the end. For a text of kNameFieldSize + 10
// characters start is 9, so characters 9 up to the third-last are kept; at exactly kNameFieldSize
// characters start is 0 and only the last character is lost.
std::string CopyName64(std::string_view text) {
  if (text.size() < kNameFieldSize) return std::string(text);
  // Start 65 characters before the end (never before the start), keep 63.
  const size_t start = text.size() >= kNameFieldSize + 1 ? text.size() - (kNameFieldSize + 1) : 0;
  return std::string(text.substr(start, kNameFieldSize - 1));
}

// ---- keys -------------------------------------------------------------------------------

const BoneKey* BipedBone::KeyAt(int32_t index, bool wrap) const {
  // No keys gives null. With wrap an index is taken modulo the key count, negatives included: for
  // 4 keys, -1 becomes 3 and 5 becomes 1; without wrap it is clamped to 0 .. count - 1.
  const int32_t n = GetKeyCount();
  if (n <= 0) return nullptr;
  if (index < 0) index = wrap ? ((index % n) + n) % n : 0;
  if (index >= n) index = wrap ? index % n : n - 1;
  return &m_Keys[static_cast<size_t>(index)];
}

void BipedBone::GetKey(int32_t index, math::Vec2& pos, float& rot, bool wrap) const {
  const BoneKey* key = KeyAt(index, wrap);
  // A bone without keys rests at the origin with angle 0.
  if (!key) {
    pos = math::Vec2(0.0f, 0.0f);
    rot = 0.0f;
    return;
  }
  // Key x is stored in pixels and comes back as the width fraction times h / w, while y becomes a
  // fraction of the height. On a 1024 x 768 screen a key at x = 512 gives 512 x 768 / 1024 / 1024
  // = 0.375, which DrawBone turns back into 0.375 x 1024 / 768 = 0.5 of the width.
  const float w = static_cast<float>(ScreenMetrics.Width);
  const float h = static_cast<float>(ScreenMetrics.Height);
  pos = math::Vec2(key->x * h / w / w, key->y / h);
  rot = key->rot;
}

void BipedBone::GetKeyPose(int32_t index, math::Vec2& pos, math::Vec2& dir, bool wrap) const {
  float rot = 0.0f;
  GetKey(index, pos, rot, wrap);
  // The key's angle becomes a direction vector, so Sample blends directions as vectors rather than
  // blending angles.
  math::AngleTurner turner;
  turner.SetAngle(rot);
  dir = turner.GetDirection();
}

namespace {

// The clock reduced into one run of n keys (kept in range without wrap), so that the whole
// part always fits an index; a clock that is not a number counts as 0.
float ReduceTime(float time, int32_t n, bool wrap) {
  // Without wrap the clock may reach n itself; Sample then asks for keys n and n + 1, which KeyAt
  // clamps to the last key.
  if (!(time == time) || n <= 0) return 0.0f;
  if (wrap) {
    float t = std::fmod(time, static_cast<float>(n));
    if (t < 0.0f) t += static_cast<float>(n);
    return t;
  }
  return std::clamp(time, 0.0f, static_cast<float>(n));
}

}  // namespace

void BipedBone::Sample(float time, math::Vec2& pos, math::Vec2& dir, bool wrap) const {
  // For 4 keys with wrap, time 5.25 reduces to 1.25, so keys 1 and 2 are blended a quarter of the
  // way; at 3.5 key 3 blends with key 4, which wraps to key 0.
  time = ReduceTime(time, GetKeyCount(), wrap);
  const int32_t i = static_cast<int32_t>(time);
  const float f = time - static_cast<float>(i);
  math::Vec2 p0, d0, p1, d1;
  GetKeyPose(i, p0, d0, wrap);
  GetKeyPose(i + 1, p1, d1, wrap);
  pos = p0 + (p1 - p0) * f;
  dir = d0 + (d1 - d0) * f;
  // A linear mix of two unit vectors is shorter than one, so the blended direction is scaled back
  // to unit length.
  dir.Normalize();
}

// Linear search; the first bone with the hash wins.
const BipedBone* BipedAnimation::FindBone(uint32_t hash) const {
  for (const BipedBone& bone : m_Bones)
    if (bone.m_Hash == hash) return &bone;
  return nullptr;
}

// ---- the set ----------------------------------------------------------------------------

namespace {

// Runs the UI's loading callback, when one is set, once per animation added.
void NotifyLoadingProgress() {
  ui::UIManager& ui = ui::GetUIMan();
  if (ui.m_pLoadCallback) ui.m_pLoadCallback(ui.m_pLoadCallbackData);
}

using Loader = void (*)(AnimationSet*, const std::string&);

// "anim/*.<extension>", then "bganim/*.<extension>" on disk.
void LoadLooseFiles(AnimationSet* set, const std::string& extension, Loader loader) {
  script::FileList files;
  files.Build("anim/*." + extension);
  files.Build("bganim/*." + extension);
  // Each name the list holds after both builds is handed to the loader.
  for (int i = 0; i < files.GetFileC(); ++i) loader(set, files.GetFileName(i));
}

// The archives' entries of both folders, or when they hold none, the loose files.
void LoadFolders(AnimationSet* set, const std::string& extension, Loader loader) {
  std::vector<std::string> names;
  vfs::FileSystem& fs = vfs::FileSystem::GetInstance();
  int listed = fs.ListFiles(names, "anim", extension);
  listed += fs.ListFiles(names, "bganim", extension);
  // The counts from both folders are summed; only when the sum is zero are the loose files
  // searched instead.
  if (listed > 0) {
    for (const std::string& name : names) loader(set, name);
    return;
  }
  LoadLooseFiles(set, extension, loader);
}

// Turns a value into thousandths: 1.2345 gives 1234 and -1.2345 gives -1234; NaN gives 0.
int32_t ToFixed(float v) {
  // Truncated toward zero; out-of-range values saturate instead of overflowing.
  const double scaled = static_cast<double>(v) * 1000.0;
  if (!(scaled == scaled)) return 0;
  if (scaled >= 2147483647.0) return INT32_MAX;
  if (scaled <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(scaled);
}

// The raw word is read as signed, so 0xFFFFFC18 is -1000 and gives -1.0.
float FromFixed(uint32_t raw) { return static_cast<float>(static_cast<int32_t>(raw)) * 0.001f; }

// Reads fixed-size records; a record past the end leaves the buffer as it was.
class RecordReader {
 public:
  RecordReader(const uint8_t* data, size_t size) : m_pData(data), m_Size(size) {}
  // Copies the next record; past the end the buffer keeps what it held and the reader is short.
  void Read(uint8_t* out, size_t count) {
    // m_Pos never passes m_Size, so the subtraction cannot wrap. Once short, the position sits at
    // the end and every later read is short too, which is how a cut file leaves each remaining
    // bone and key a copy of the last record read.
    if (m_Size - m_Pos < count) {
      m_Pos = m_Size;
      m_bShort = true;
      return;
    }
    std::memcpy(out, m_pData + m_Pos, count);
    m_Pos += count;
  }
  // True once a read found fewer bytes than it asked for.
  bool IsShort() const { return m_bShort; }

 private:
  const uint8_t* m_pData;
  size_t m_Size;
  size_t m_Pos = 0;
  bool m_bShort = false;
};

// Stops at the first zero byte or after kNameFieldSize bytes, so a field with no terminator is not
// read past its end.
std::string NameField(const uint8_t* field) {
  size_t n = 0;
  while (n < kNameFieldSize && field[n] != 0) ++n;
  return CopyName64(std::string_view(reinterpret_cast<const char*>(field), n));
}

void PutNameField(uint8_t* field, const std::string& name) {
  const std::string kept = CopyName64(name);
  // Writes at most kNameFieldSize - 1 bytes and no terminator; the field's other bytes are left as
  // they were, so the zero-filled output buffer keeps the name terminated.
  std::memcpy(field, kept.data(), std::min(kept.size(), kNameFieldSize - 1));
}

}  // namespace

AnimationSet* GetAnimationSet() {
  static AnimationSet s_set;
  static bool s_filled = false;
  if (!s_filled) {
    // The flag is set before loading, so a call made while loading returns the partly filled set
    // instead of loading again.
    s_filled = true;
    LoadAllAnimations(&s_set);
  }
  return &s_set;
}

void LoadAllAnimations(AnimationSet* set) {
  // Binary files go first; the script loader skips names already in the set, so a .bpp file wins
  // over a .sbp of the same base name.
  LoadFolders(set, "bpp", &LoadBinaryAnimation);
  LoadFolders(set, "sbp", &LoadScriptAnimation);
}

std::unique_ptr<BipedAnimation> ReadBinaryAnimation(const uint8_t* data, size_t size, const std::string& path) {
  RecordReader in(data, size);
  uint8_t header[kBinaryHeaderSize] = {};
  in.Read(header, sizeof(header));
  // Header words are magic, version, duration, min x, min y, max x, max y, frame count and bone
  // count, 4 bytes each from offset 0; duration and extents are thousandths.
  if (util::GetLE32(header) != kBinaryMagic || static_cast<int32_t>(util::GetLE32(header + 4)) != kBinaryVersion) {
    LOG_ERROR << "+Animation file has invalid magic or version ID: " << path;
    return nullptr;
  }
  const int32_t frames = static_cast<int32_t>(util::GetLE32(header + 28));
  const int32_t boneCount = static_cast<int32_t>(util::GetLE32(header + 32));
  // The caps bound the allocations below; the product is taken in 64 bits so frames x bones cannot
  // overflow before it is compared.
  if (frames < 0 || boneCount < 0 || frames > kMaxBinaryFrames || boneCount > kMaxBinaryBones ||
      int64_t(frames) * boneCount > kMaxBinaryKeys) {
    LOG_ERROR << "+Animation file " << path << " has invalid bone or frame count";
    return nullptr;
  }
  auto anim = std::make_unique<BipedAnimation>();
  // The name comes from the file's base name, not from the file's contents.
  anim->m_Name = CopyName64(vfs::GetBaseName(path));
  anim->m_File = CopyName64(path);
  anim->m_Duration = FromFixed(util::GetLE32(header + 8));
  anim->m_Min = math::Vec2(FromFixed(util::GetLE32(header + 12)), FromFixed(util::GetLE32(header + 16)));
  anim->m_Max = math::Vec2(FromFixed(util::GetLE32(header + 20)), FromFixed(util::GetLE32(header + 24)));
  anim->m_FrameCount = frames;
  anim->m_Bones.resize(static_cast<size_t>(boneCount));
  uint8_t record[kBinaryBoneSize] = {};
  uint8_t raw[kBinaryKeySize] = {};
  // Each bone record holds its name at 0, height at 64, image at 68 and the two sort values at 132
  // and 136, followed by one key record per frame: x, y, angle and flags.
  for (BipedBone& bone : anim->m_Bones) {
    in.Read(record, sizeof(record));
    bone.m_Name = NameField(record);
    // The hash is taken of the field-sized name, while the script loader hashes the full name
    // before trimming.
    bone.m_Hash = HashName(bone.m_Name, true);
    bone.m_Image = NameField(record + 68);
    bone.m_Height = FromFixed(util::GetLE32(record + 64));
    bone.m_SortL = FromFixed(util::GetLE32(record + 132));
    bone.m_SortR = FromFixed(util::GetLE32(record + 136));
    bone.m_Keys.resize(static_cast<size_t>(frames));
    for (BoneKey& key : bone.m_Keys) {
      in.Read(raw, sizeof(raw));
      key.x = FromFixed(util::GetLE32(raw));
      key.y = FromFixed(util::GetLE32(raw + 4));
      key.rot = FromFixed(util::GetLE32(raw + 8));
      key.flags = static_cast<int32_t>(util::GetLE32(raw + 12));
    }
  }
  if (in.IsShort())
    LOG_WARNING << "+Animation file " << path << " is cut short: its missing bones and keys repeat the last ones read";
  return anim;
}

void LoadBinaryAnimation(AnimationSet* set, const std::string& path) {
  const std::string name = CopyName64(vfs::GetBaseName(path));
  // Names compare after trimming the base name, so a second file with the same base name is
  // refused and the first one loaded stays.
  if (BipedAnimation* existing = set->Find(name)) {
    LOG_ERROR << "+Animation " << path << " already exists as " << existing->m_Name;
    return;
  }
  vfs::MemoryFile file;
  if (!vfs::FileSystem::GetInstance().Load(path, file)) {
    LOG_ERROR << "+Unable to load Animation " << path << "!";
    return;
  }
  std::unique_ptr<BipedAnimation> anim = ReadBinaryAnimation(file.GetData(), file.GetSize(), path);
  if (!anim) return;
  NotifyLoadingProgress();
  // After Add the set holds the pointer; release only keeps the unique_ptr from deleting it.
  set->Add(anim->m_Name, anim.get());
  anim.release();
}

void LoadScriptAnimation(AnimationSet* set, const std::string& path) {
  const std::string name = CopyName64(vfs::GetBaseName(path));
  // A name already present is skipped without a message, unlike in the binary loader.
  if (set->Find(name)) return;
  lua_State* L = script::RunDataFile(path);
  if (!L) {
    LOG_ERROR << "Unable to load biped data " << path << "!";
    return;
  }
  auto anim = std::make_unique<BipedAnimation>();
  anim->m_Name = name;
  anim->m_File = CopyName64(path);
  // Extents start inverted so the first key sets them; an animation with no keys keeps them
  // inverted.
  anim->m_Min = math::Vec2(10000.0f, 10000.0f);
  anim->m_Max = math::Vec2(-10000.0f, -10000.0f);
  {
    script::LuaObject data = script::GetGlobal(L, "AnimationData");
    const int32_t count = data.IsTable() ? data.GetLength() : 0;
    anim->m_Bones.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      script::LuaObject entry = data.GetByIndex(i + 1);
      // Lua entries are 1-based; a non-table entry leaves its bone with default values and no
      // keys, and skips even the no-keys warning.
      if (!entry.IsTable()) continue;
      BipedBone& bone = anim->m_Bones[static_cast<size_t>(i)];
      const std::string full = script::GetString(entry, "Name", "");
      bone.m_Hash = HashName(full, true);
      bone.m_Name = CopyName64(full);
      bone.m_Image = CopyName64(script::GetString(entry, "DefaultImg", ""));
      bone.m_Height = script::GetFloat(entry, "Height", 0.0f);
      bone.m_SortL = script::GetFloat(entry, "DefaultsortL", 0.0f);
      // SortR falls back to SortL when it is missing.
      bone.m_SortR = script::GetFloat(entry, "DefaultsortR", bone.m_SortL);
      script::LuaObject frames = entry.GetByName("Frames");
      if (frames.IsTable()) {
        const int32_t keys = frames.GetLength();
        bone.m_Keys.resize(static_cast<size_t>(keys));
        for (int32_t k = 0; k < keys; ++k) {
          script::LuaObject keyTable = frames.GetByIndex(k + 1);
          if (!keyTable.IsTable()) continue;
          BoneKey& key = bone.m_Keys[static_cast<size_t>(k)];
          const math::Vec2 pos = script::GetVec2(keyTable, "Pos", math::Vec2(0.0f, 0.0f));
          key.x = pos.x;
          key.y = pos.y;
          key.rot = script::GetFloat(keyTable, "Rot", 0.0f);
          // Only bit 0 of flags is read for visibility in IsBoneVisible, so Visible maps to 1 or
          // 0.
          key.flags = script::GetBool(keyTable, "Visible", true) ? 1 : 0;
          anim->m_Min.x = std::min(anim->m_Min.x, pos.x);
          anim->m_Min.y = std::min(anim->m_Min.y, pos.y);
          anim->m_Max.x = std::max(anim->m_Max.x, pos.x);
          anim->m_Max.y = std::max(anim->m_Max.y, pos.y);
        }
      }
      const int32_t keys = bone.GetKeyCount();
      // Duration and frame count follow the longest bone: a bone of 10 keys makes the duration at
      // least 10 x kSecondsPerKey.
      anim->m_Duration = std::max(anim->m_Duration, static_cast<float>(keys) * kSecondsPerKey);
      anim->m_FrameCount = std::max(anim->m_FrameCount, keys);
      if (keys == 0)
        LOG_WARNING << "Bone " << bone.m_Name << " in animation " << anim->m_Name << " has no animations!";
    }
  }
  NotifyLoadingProgress();
  set->Add(anim->m_Name, anim.get());
  anim.release();
  // The Lua state is closed only after every value has been copied out of it.
  script::CloseLuaState(L);
}

std::vector<uint8_t> WriteBinaryAnimation(const BipedAnimation& anim) {
  // A negative frame count writes as 0 frames. The buffer is sized for every record, so the
  // pointer never runs past it, and the vector starts zeroed, so fields not written stay 0.
  const int32_t frames = std::max(anim.m_FrameCount, 0);
  std::vector<uint8_t> out(kBinaryHeaderSize +
                           anim.m_Bones.size() * (kBinaryBoneSize + size_t(frames) * kBinaryKeySize));
  uint8_t* p = out.data();
  util::PutLE32(p, kBinaryMagic);
  util::PutLE32(p + 4, static_cast<uint32_t>(kBinaryVersion));
  util::PutLE32(p + 8, static_cast<uint32_t>(ToFixed(anim.m_Duration)));
  util::PutLE32(p + 12, static_cast<uint32_t>(ToFixed(anim.m_Min.x)));
  util::PutLE32(p + 16, static_cast<uint32_t>(ToFixed(anim.m_Min.y)));
  util::PutLE32(p + 20, static_cast<uint32_t>(ToFixed(anim.m_Max.x)));
  util::PutLE32(p + 24, static_cast<uint32_t>(ToFixed(anim.m_Max.y)));
  util::PutLE32(p + 28, static_cast<uint32_t>(frames));
  util::PutLE32(p + 32, static_cast<uint32_t>(anim.m_Bones.size()));
  p += kBinaryHeaderSize;
  for (const BipedBone& bone : anim.m_Bones) {
    PutNameField(p, bone.m_Name);
    util::PutLE32(p + 64, static_cast<uint32_t>(ToFixed(bone.m_Height)));
    PutNameField(p + 68, bone.m_Image);
    util::PutLE32(p + 132, static_cast<uint32_t>(ToFixed(bone.m_SortL)));
    util::PutLE32(p + 136, static_cast<uint32_t>(ToFixed(bone.m_SortR)));
    p += kBinaryBoneSize;
    for (int32_t k = 0; k < frames; ++k, p += kBinaryKeySize) {
      // With wrap a bone shorter than the animation repeats its keys: 2 keys in 5 frames write
      // keys 0, 1, 0, 1, 0. Only a bone with no keys gets null.
      const BoneKey* key = bone.KeyAt(k, true);
      if (!key) continue;  // stays a hidden zero key
      util::PutLE32(p, static_cast<uint32_t>(ToFixed(key->x)));
      util::PutLE32(p + 4, static_cast<uint32_t>(ToFixed(key->y)));
      util::PutLE32(p + 8, static_cast<uint32_t>(ToFixed(key->rot)));
      util::PutLE32(p + 12, static_cast<uint32_t>(key->flags));
    }
  }
  return out;
}

void ExportAnimation(const BipedAnimation& anim) {
  // The output sits beside the source file name with its extension replaced by .bpp.
  const std::string outPath = vfs::StripExtension(anim.m_File) + ".bpp";
  util::FileIO file;
  if (!file.Open(outPath, util::FILE_WRITE | util::FILE_BINARY)) {
    LOG_ERROR << "Unable to open file " << outPath << " for exporting animation " << anim.m_Name;
    return;
  }
  const std::vector<uint8_t> bytes = WriteBinaryAnimation(anim);
  if (!file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())))
    LOG_ERROR << "Unable to write animation " << anim.m_Name << " to " << outPath;
  file.Close();
}

// Returns the number of entries listed, null ones included.
int32_t ExportAllAnimations(AnimationSet* set) {
  const std::vector<BipedAnimation*> all = set->SortedItems();
  for (BipedAnimation* anim : all)
    if (anim) ExportAnimation(*anim);
  return static_cast<int32_t>(all.size());
}

void ReloadAndExportAnimations(AnimationSet* set) {
  // Only loose .sbp files are read, and names already in the set are skipped, so only new
  // animations are added before everything is exported.
  LoadLooseFiles(set, "sbp", &LoadScriptAnimation);
  ExportAllAnimations(set);
}

// ---- the figure ------------------------------------------------------------------------------

namespace {

// trunc(time) modulo n for a positive n.
int32_t WholeFrame(float time, int32_t n) { return static_cast<int32_t>(ReduceTime(time, n, true)) % n; }

bool HasPicture(const ui::UISprite& sprite) { return sprite.IsLoaded(); }

}  // namespace

Biped::Biped() = default;

Biped::~Biped() = default;

BoneInstance* Biped::GetSlot(int32_t index) const {
  if (index < 0 || index >= GetSlotCount()) return nullptr;
  return m_Bones[static_cast<size_t>(index)].get();
}

bool Biped::SetAnimation(const std::string& name, bool force) {
  // The comparison ignores case; the same name without force changes nothing and returns false.
  // Otherwise the clock restarts and the slots rebind; an unknown name leaves no animation, clears
  // the slots and returns false while still storing the name.
  if (!force && lang::EqualNoCase(name, m_AnimName)) return false;
  m_pAnimation = GetAnimationSet()->Find(CopyName64(vfs::GetBaseName(name)));
  m_AnimName = name;
  m_Time = 0.0f;
  m_Frame = 0;
  BindBones();
  return m_pAnimation != nullptr;
}

// Fills the first empty slot, or returns null when every slot is taken.
BoneInstance* Biped::AllocBoneInstance() {
  for (auto& slot : m_Bones) {
    if (slot) continue;
    slot = std::make_unique<BoneInstance>();
    return slot.get();
  }
  return nullptr;
}

void Biped::BindBones() {
  if (!m_pAnimation) {
    m_Bones.clear();
    return;
  }
  // Slots are unbound first, so instances of bones missing from the new animation stay in the list
  // but draw nothing. The list only grows, and an instance whose hash matches is reused rather
  // than recreated.
  for (auto& slot : m_Bones)
    if (slot) slot->m_pBone = nullptr;
  if (m_Bones.size() < m_pAnimation->m_Bones.size()) m_Bones.resize(m_pAnimation->m_Bones.size());
  for (const BipedBone& bone : m_pAnimation->m_Bones) {
    BoneInstance* inst = nullptr;
    for (auto& slot : m_Bones) {
      if (slot && slot->m_Hash == bone.m_Hash) {
        inst = slot.get();
        break;
      }
    }
    if (!inst) inst = AllocBoneInstance();
    if (!inst) continue;  // every slot is taken
    if (!bone.m_Name.empty()) inst->m_Name = bone.m_Name;
    inst->m_Hash = bone.m_Hash;
    // Points into the animation's bone vector and stays valid only while that vector is not
    // reallocated.
    inst->m_pBone = &bone;
    m_bNeedsSort = true;
  }
}

bool Biped::LoadImages() {
  // Every picture is released before any is created, so unbound slots end with none. Sort values
  // are copied here, so SortBones sees a new animation's order only after this call.
  for (auto& slot : m_Bones)
    if (slot) slot->m_Sprite.Release();
  int32_t loaded = 0;
  for (auto& slot : m_Bones) {
    if (!slot || !slot->m_pBone) continue;
    const BipedBone& bone = *slot->m_pBone;
    if (!bone.m_Image.empty()) {
      slot->m_Sprite.Create(bone.m_Image, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
      if (HasPicture(slot->m_Sprite)) ++loaded;
    }
    slot->m_SortL = bone.m_SortL;
    slot->m_SortR = bone.m_SortR;
  }
  m_Time = 0.0f;
  if (m_bNeedsSort) {
    SortBones();
    m_bNeedsSort = false;
  }
  // Success needs at least 3 pictures or as many as there are slots: 2 of 2 passes, 2 of 5 fails,
  // and no slots passes.
  return loaded >= 3 || loaded == GetSlotCount();
}

void Biped::SortBones() {
  // Stable, by the exact key: bones with equal keys keep their slot order; empty slots last.
  const bool mirrored = m_bMirrored;
  auto key = [mirrored](const BoneInstance& b) {
    const float k = mirrored ? b.m_SortR : b.m_SortL;
    // NaN keys count as 0 so the ordering stays a strict weak ordering.
    return k == k ? k : 0.0f;
  };
  std::stable_sort(m_Bones.begin(), m_Bones.end(),
                   [&key](const std::unique_ptr<BoneInstance>& a, const std::unique_ptr<BoneInstance>& b) {
                     // Non-null sorts before null, and two nulls compare equal; sorting changes
                     // which instance GetSlot returns for an index.
                     if (!a || !b) return a && !b;
                     return key(*a) < key(*b);
                   });
}

void Biped::SetFlipped(bool flipped) {
  // Mirroring switches the sort key from SortL to SortR, so the slots are resorted.
  if (flipped == m_bMirrored) return;
  m_bMirrored = flipped;
  SortBones();
}

bool Biped::Update(float seconds) {
  if (!m_pAnimation) return true;
  const int32_t n = m_pAnimation->m_FrameCount;
  if (n <= 0) return true;  // nothing to play
  const int32_t old = WholeFrame(m_Time, n);
  // Speed scales only the clock; sprites advance by the unscaled seconds.
  m_Time += seconds * m_Speed;
  m_Frame = WholeFrame(m_Time, n);
  for (auto& slot : m_Bones)
    if (slot) slot->m_Sprite.Update(seconds);
  // False when the frame index went down, which marks a wrap: for 4 frames, a clock moving from
  // 3.9 to 4.1 goes from frame 3 to 0. With a negative speed every frame change returns false.
  return old <= m_Frame;
}

void Biped::ComputeBonePose(const BoneInstance& bone, math::Vec2& pos, math::Vec2& dir) const {
  // A slot without a bone yields a zero position and a zero direction.
  pos = math::Vec2(0.0f, 0.0f);
  dir = math::Vec2(0.0f, 0.0f);
  if (!bone.m_pBone) return;
  bone.m_pBone->Sample(m_Time, pos, dir, true);
  // The scale applies to the position only, since the direction stays unit length; mirroring flips
  // x of both about the figure's origin.
  pos *= m_Scale;
  if (m_bMirrored) {
    pos.x = -pos.x;
    dir.x = -dir.x;
  }
}

bool Biped::IsBoneVisible(const BoneInstance& bone) const {
  const int32_t n = bone.m_pBone ? bone.m_pBone->GetKeyCount() : 0;
  if (n <= 0) return false;  // a bone without keys shows nothing
  // Each bone wraps on its own key count, so a short bone repeats its visibility pattern within a
  // longer animation.
  return (bone.m_pBone->m_Keys[static_cast<size_t>(WholeFrame(m_Time, n))].flags & 1) != 0;
}

void Biped::Render(const math::Vec2& offset) {
  if (!m_pAnimation) return;
  // Slots draw in list order, which SortBones sets from the sort values.
  for (auto& slot : m_Bones)
    if (slot) DrawBone(*slot, offset);
}

void Biped::DrawBone(BoneInstance& bone, const math::Vec2& offset) {
  if (!bone.m_pBone || !HasPicture(bone.m_Sprite) || !IsBoneVisible(bone)) return;
  Graphics* g = Graphics::GetInstance();
  if (!g) return;
  math::Vec2 p, d;
  ComputeBonePose(bone, p, d);
  const float w = static_cast<float>(ScreenMetrics.Width);
  const float h = static_cast<float>(ScreenMetrics.Height);
  // Multiplying p.x by w / h undoes the h / w applied in GetKey, giving a width fraction. The
  // direction's x gets h / w so the scaled sprite height, given in height units, spans the same
  // pixels on both axes.
  const math::Vec2 base = m_Pos - offset + math::Vec2(p.x * w / h, p.y);
  const math::Vec2 end = base + math::Vec2(d.x * h / w, d.y) * (bone.m_Sprite.m_Size.y * m_Scale);
  math::Vec2 uv1 = bone.m_Sprite.m_UV1, uv2 = bone.m_Sprite.m_UV2;
  // Swapping the u coordinates mirrors the picture to match the mirrored pose.
  if (m_bMirrored) std::swap(uv1.x, uv2.x);
  ScreenVertex* v = GetScratchVertices();
  BuildTexturedLineQuad(base, end, bone.m_Sprite.m_Size.x * m_Scale * 0.5f, 0xFFFFFFFFu, uv1, uv2, v);
  bone.m_Sprite.Bind();
  // Six vertices as a triangle list make two triangles.
  g->DrawVertices(v, 6, Graphics::TriangleList);
}

void Biped::GetAnimationExtents(math::Vec2& min, math::Vec2& max) const {
  if (!m_pAnimation) return;
  // Animation extents are stored in pixels and come back as screen fractions; without an animation
  // min and max are left untouched.
  const float iw = 1.0f / static_cast<float>(ScreenMetrics.Width);
  const float ih = 1.0f / static_cast<float>(ScreenMetrics.Height);
  min = math::Vec2(m_pAnimation->m_Min.x * iw, m_pAnimation->m_Min.y * ih);
  max = math::Vec2(m_pAnimation->m_Max.x * iw, m_pAnimation->m_Max.y * ih);
}

bool Biped::GetBounds(math::Vec2& min, math::Vec2& max) const {
  // Starts inverted. Each pictured slot widens the box by its base point and by the bone's end
  // point, padded by a quarter of the sprite's width plus height. The box is in pose units, not
  // offset by the figure's position.
  min = math::Vec2(1000.0f, 1000.0f);
  max = math::Vec2(-1000.0f, -1000.0f);
  bool any = false;
  for (const auto& slot : m_Bones) {
    if (!slot || !HasPicture(slot->m_Sprite)) continue;
    any = true;
    math::Vec2 p, d;
    ComputeBonePose(*slot, p, d);
    const math::Vec2 size = slot->m_Sprite.m_Size;
    const math::Vec2 e = p + d * (size.y * m_Scale);
    const float m = (size.x + size.y) * 0.25f;
    min.x = std::min(min.x, std::min(e.x - m, p.x));
    min.y = std::min(min.y, std::min(e.y - m, p.y));
    max.x = std::max(max.x, std::max(e.x + m, p.x));
    max.y = std::max(max.y, std::max(e.y + m, p.y));
  }
  // With no pictured slot the animation's extents are used and false is returned; with no
  // animation either, min and max keep their inverted start values.
  if (any) return true;
  GetAnimationExtents(min, max);
  return false;
}

}  // namespace bones
