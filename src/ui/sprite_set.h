#pragma once
// The named sprites of the game: a picture with an optional strip of animation frames, its
// frame time, mirroring and clipped border. Filled from "sprites.lua" files (table "Sprites").
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/math.h"
#include "foundation/named_set.h"

class Image;
class Surface;

namespace ui {

class SpriteInstance {
 public:
  static constexpr size_t kNameSize = 128;

  SpriteInstance() = default;
  ~SpriteInstance();
  SpriteInstance(const SpriteInstance&) = delete;
  SpriteInstance& operator=(const SpriteInstance&) = delete;

  void LoadTexture();
  // Gives the texture back to the resource manager and forgets it.
  void UnloadTexture();
  void GetFrameUVs(int32_t frame, math::Vec2& uv1, math::Vec2& uv2) const;
  // The frame shown at a time (GetFrameUVsAtTime's); -1, with the corners left as they are, while
  // the texture is not loaded.
  int32_t GetFrameUVsAtTime(float time, math::Vec2& uv1, math::Vec2& uv2) const;
  bool Advance(int32_t& runs, float& time, float dt, bool loop) const;
  math::Vec2 GetFrameSize() const;
  // True when every texel that filtering can read for the frame (GetFrameUVs') has alpha 0, as
  // the texture's alpha coverage tells; false for a sprite of one frame, for more frames than
  // texels along the strip and while the coverage is not known.
  bool IsBlankFrame(int32_t frame);

  // A name of 128 characters or more keeps its last 127.
  static std::string Clip(const std::string& text);

  std::string m_Name;
  std::string m_PictureFile;
  Image* m_pTexture = nullptr;
  int32_t m_FrameCount = 1;
  float m_FrameTime = 0.1f;
  math::Vec2 m_Clip;
  math::Vec2 m_UV1;
  math::Vec2 m_UV2;
  uint8_t m_Force = 0;
  uint8_t m_FlipU = 0;
  uint8_t m_FlipV = 0;
  uint8_t m_Stacked = 0;
  uint8_t m_Failed = 0;
  // The unloaded texture's handle, kept for sprites that still point at it.
  Image* m_pRetired = nullptr;
  // Per frame: 1 when IsBlankFrame holds; found from the texture's coverage once it is known, and
  // again when the picture is decoded again (empty when the frames are not looked at).
  std::vector<uint8_t> m_BlankFrames;
  uint32_t m_BlankStamp = 0;  // the coverage's stamp m_BlankFrames was found from; 0: none

 private:
  void FindBlankFrames(const Surface& surface);
};

class SpriteSet : public num::NamedSet<SpriteInstance*> {
 public:
  static SpriteSet& GetInstance();

  void Load(const std::string& file);
  SpriteInstance* GetSprite(const std::string& name) const { return Find(name); }
  SpriteInstance* GetSpriteLoaded(const std::string& name) const { return Find(name); }
  bool AddSprite(const std::string& name, SpriteInstance* entry);
  SpriteInstance* CreateSprite(const std::string& name, const std::string& pictureFile, int32_t frameCount,
                               float secondsPerFrame, bool flipU, bool flipV, float clipX, float clipY, bool force);
};

}  // namespace ui
