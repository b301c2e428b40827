// ".bpp" reader: any input is refused or read without leaving the buffer, and what is read
// can be sampled and written again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/math.h"
#include "scene/biped_anim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<bones::BipedAnimation> anim = bones::ReadBinaryAnimation(data, size, "anim/fuzz.bpp");
  if (!anim) return 0;
  math::Vec2 pos, dir;
  for (const bones::BipedBone& bone : anim->m_Bones) {
    bone.Sample(static_cast<float>(anim->m_FrameCount) + 0.5f, pos, dir, true);
    bone.Sample(-3.25f, pos, dir, false);
  }
  if (anim->m_Bones.size() * size_t(anim->m_FrameCount) < (1u << 16)) bones::WriteBinaryAnimation(*anim);
  return 0;
}
