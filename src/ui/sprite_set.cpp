/*
 * Builds and serves the game's named sprites. Load runs a Lua data file, reads each entry of its
 * global Sprites table and hands it to CreateSprite. CreateSprite clips the names, treats a
 * negative frame count as a vertically stacked strip, loads the texture and adds the entry to the
 * named set. SpriteInstance maps a frame index or a time to texture corners inside the clipped
 * picture, advances animation clocks and caches which frames are fully transparent, keyed by the
 * surface's coverage stamp. The free functions at the end give ui::UISprite access to an entry and
 * accept a null one.
 */
#include "ui/sprite_set.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/log.h"
#include "foundation/resman.h"
#include "foundation/scripthelper.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "graphics/surface.h"
#include "ui/ui_manager.h"
#include "ui/ui_sprite.h"

namespace ui {

namespace {

// Frame index of a time; huge or undefined quotients give frame 0.
int32_t FrameAt(float time, float frameTime) {
  // Example: time 0.35 at 0.1 per frame gives 3. A negative time, a NaN from 0/0, or a quotient
  // above 2e9 (infinite when frameTime is 0 and time is positive) falls to frame 0, so the cast
  // cannot overflow.
  float f = std::trunc(time / frameTime);
  if (!(f >= 0.0f) || f > 2.0e9f) return 0;
  return static_cast<int32_t>(f);
}

}  // namespace

// ---------------------------------------------------------------- entry

SpriteInstance::~SpriteInstance() {
  // Both handles belong to the entry, and at most one is set at a time, because LoadTexture and
  // UnloadTexture move the pointer between them.
  delete m_pTexture;
  delete m_pRetired;
  m_pTexture = m_pRetired = nullptr;
}

std::string SpriteInstance::Clip(const std::string& text) {
  // Keeps the tail, so a 130-character path loses its first 3 characters and keeps the file-name
  // end.
  if (text.size() < kNameSize) return text;
  return text.substr(text.size() - (kNameSize - 1));
}

void SpriteInstance::LoadTexture() {
  // A failed load is remembered in m_Failed and is never cleared here, so it is not retried.
  if (m_pTexture || m_Failed) return;
  if (m_pRetired) {
    // The handle outlives an unload (sprites may still hold it); its surface loads again on use.
    m_pTexture = m_pRetired;
    m_pRetired = nullptr;
  } else {
    Graphics* g = Graphics::GetInstance();
    m_pTexture = g ? g->LoadImage(m_PictureFile) : nullptr;
  }
  if (!m_pTexture) {
    m_Failed = 1;
    return;
  }
  float w = float(m_pTexture->GetWidth()), h = float(m_pTexture->GetHeight());
  m_UV1 = math::Vec2(0.0f, 0.0f);
  // The far corner leaves out the clipped border: a 256-wide picture with ClipX 16 gives u2 =
  // 240/256 = 0.9375. A zero size keeps 1 to avoid a division by zero. Flipping swaps the corners,
  // so the frame maths below runs mirrored.
  m_UV2 = math::Vec2(w > 0.0f ? (w - m_Clip.x) / w : 1.0f, h > 0.0f ? (h - m_Clip.y) / h : 1.0f);
  if (m_FlipU) std::swap(m_UV1.x, m_UV2.x);
  if (m_FlipV) std::swap(m_UV1.y, m_UV2.y);
}

void SpriteInstance::UnloadTexture() {
  if (!m_pTexture) return;
  // The resource is released by name, while the Image object moves to m_pRetired so LoadTexture
  // can take it back.
  res::ResMan::GetInstance().UnloadResource(m_pTexture->GetName());
  m_pRetired = m_pTexture;
  m_pTexture = nullptr;
}

void SpriteInstance::GetFrameUVs(int32_t frame, math::Vec2& uv1, math::Vec2& uv2) const {
  if (!m_pTexture) return;
  int32_t n = m_FrameCount;
  if (n <= 1) {
    uv1 = m_UV1;
    uv2 = m_UV2;
    return;
  }
  // The corner span is split evenly and the index wraps, negatives too: with 4 frames, frame -1
  // gives k 3, so a = 0.75 and b = 1.0. Stacked strips split v, the others split u.
  int32_t k = frame % n;
  if (k < 0) k += n;
  float a = float(k) / float(n), b = float(k + 1) / float(n);
  if (m_Stacked) {
    float dv = m_UV2.y - m_UV1.y;
    uv1 = math::Vec2(m_UV1.x, m_UV1.y + a * dv);
    uv2 = math::Vec2(m_UV2.x, m_UV1.y + b * dv);
  } else {
    float du = m_UV2.x - m_UV1.x;
    uv1 = math::Vec2(m_UV1.x + a * du, m_UV1.y);
    uv2 = math::Vec2(m_UV1.x + b * du, m_UV2.y);
  }
}

int32_t SpriteInstance::GetFrameUVsAtTime(float time, math::Vec2& uv1, math::Vec2& uv2) const {
  if (!m_pTexture) return -1;
  // The returned frame is not wrapped: time 1.0 at 0.1 per frame on a 4-frame strip returns 10,
  // while the corners show frame 2.
  const int32_t frame = FrameAt(time, m_FrameTime);
  GetFrameUVs(frame, uv1, uv2);
  return frame;
}

bool SpriteInstance::Advance(int32_t& runs, float& time, float dt, bool loop) const {
  // Length is the whole run, e.g. 4 frames at 0.1 give 0.4. Looping: time 0.35 plus dt 0.1 reaches
  // 0.4, so the clock restarts at 0, runs goes up by one and this tick returns false. Not looping:
  // the clock stops at the length and later calls return true without counting. The finishing call
  // returns true only for a one-frame sprite.
  const float length = float(m_FrameCount) * m_FrameTime;
  if (loop) {
    time += dt;
    if (time < length) return true;
    time = 0.0f;
    ++runs;
    return false;
  }
  if (time >= length) return true;
  time += dt;
  if (time < length) return true;
  time = length;
  ++runs;
  return m_FrameCount == 1;
}

void SpriteInstance::FindBlankFrames(const Surface& surface) {
  const AlphaCoverage& coverage = surface.GetAlphaCoverage();
  // The stamp is stored first, so IsBlankFrame does not rebuild for the same coverage even when
  // the count check below leaves the list empty.
  m_BlankStamp = coverage.GetStamp();
  m_BlankFrames.clear();
  // Frames narrower than a texel are not looked at (none counts as blank): a count from a
  // damaged line costs neither memory nor time.
  const int32_t texels = m_Stacked ? surface.GetTextureHeight() : surface.GetTextureWidth();
  if (m_FrameCount > texels) return;
  m_BlankFrames.assign(size_t(m_FrameCount), 0);
  for (int32_t k = 0; k < m_FrameCount; ++k) {
    math::Vec2 uv1, uv2;
    GetFrameUVs(k, uv1, uv2);
    // These are the same corners rendering uses, so a frame is blank only when nothing shown lies
    // in what would be drawn.
    m_BlankFrames[size_t(k)] = coverage.AnyShownBetween(uv1, uv2) ? 0 : 1;
  }
}

bool SpriteInstance::IsBlankFrame(int32_t frame) {
  if (!m_pTexture || m_FrameCount <= 1) return false;  // a single picture is not looked at
  const Surface* surface = m_pTexture->GetSurface();
  const uint32_t stamp = surface ? surface->GetAlphaCoverage().GetStamp() : 0;
  // A missing surface also counts as unknown coverage.
  if (stamp == 0) return false;  // the coverage is not known (yet)
  if (stamp != m_BlankStamp) FindBlankFrames(*surface);
  // Wraps like GetFrameUVs: frame 5 of 4 checks frame 1. The size test covers the list that
  // FindBlankFrames leaves empty.
  const int32_t k = ((frame % m_FrameCount) + m_FrameCount) % m_FrameCount;
  return size_t(k) < m_BlankFrames.size() && m_BlankFrames[size_t(k)] != 0;
}

math::Vec2 SpriteInstance::GetFrameSize() const {
  if (!m_pTexture) return math::Vec2();
  float w = float(m_pTexture->GetWidth()), h = float(m_pTexture->GetHeight());
  // The size is a fraction of the screen. Example: a 512×64 picture with 4 side-by-side frames on
  // a 1024×768 screen gives (512/(4·1024), 64/768) = (0.125, 0.083). fabs keeps flipped corners
  // positive, and zero counts or screen sizes count as 1.
  float n = float(m_FrameCount > 0 ? m_FrameCount : 1);
  float sw = float(ScreenMetrics.Width > 0 ? ScreenMetrics.Width : 1);
  float sh = float(ScreenMetrics.Height > 0 ? ScreenMetrics.Height : 1);
  float du = std::fabs((m_UV2.x - m_UV1.x) * w), dv = std::fabs((m_UV2.y - m_UV1.y) * h);
  if (m_Stacked) return math::Vec2(du / sw, dv / (n * sh));
  return math::Vec2(du / (n * sw), dv / sh);
}

// ---------------------------------------------------------------- set

SpriteSet& SpriteSet::GetInstance() {
  // The function-local static is built on first use and shared by all callers.
  static SpriteSet s_set;
  return s_set;
}

bool SpriteSet::AddSprite(const std::string& name, SpriteInstance* entry) {
  if (Find(name)) return false;
  return Add(name, entry);
}

SpriteInstance* SpriteSet::CreateSprite(const std::string& name, const std::string& pictureFile, int32_t frameCount,
                                        float secondsPerFrame, bool flipU, bool flipV, float clipX, float clipY,
                                        bool force) {
  // Returns null for a taken name, a texture that does not load or a rejected add. The new entry
  // is deleted here in each of these cases.
  if (Find(name)) return nullptr;
  auto* e = new SpriteInstance;
  e->m_Name = SpriteInstance::Clip(name);
  e->m_PictureFile = SpriteInstance::Clip(pictureFile);
  // |INT_MIN| does not fit: the largest count stands in for it.
  e->m_FrameCount = frameCount == INT32_MIN ? INT32_MAX : std::abs(frameCount);
  e->m_FrameTime = std::fabs(secondsPerFrame);
  e->m_Force = force ? 1 : 0;
  e->m_FlipU = flipU ? 1 : 0;
  e->m_FlipV = flipV ? 1 : 0;
  // A negative count asks for stacked frames, so -4 gives four frames split along v.
  e->m_Stacked = frameCount < 0 ? 1 : 0;
  e->m_Clip = math::Vec2(clipX, clipY);
  // Loading at once keeps a picture that cannot be read out of the set.
  e->LoadTexture();
  if (!e->m_pTexture) {
    delete e;
    return nullptr;
  }
  if (!Add(e->m_Name, e)) {
    delete e;
    return nullptr;
  }
  return e;
}

void SpriteSet::Load(const std::string& file) {
  // The inner scope below releases the LuaObjects before the state is closed at the end.
  lua_State* L = script::RunDataFile(file);
  if (!L) {
    LOG_ERROR << "Unable to load Sprite set " << file << "!";
    return;
  }
  std::vector<std::string> missing;
  {
    script::LuaObject sprites = script::GetGlobal(L, "Sprites");
    if (sprites.IsTable()) {
      int n = sprites.GetLength();
      for (int i = 1; i <= n; ++i) {
        script::LuaObject t = sprites.GetByIndex(i);
        if (!t.IsTable()) continue;
        std::string name = script::GetString(t, "Name", "");
        std::string image = script::GetString(t, "ImageFile", "");
        // The first entry of a name wins; later ones are logged and skipped.
        if (SpriteInstance* old = Find(name)) {
          LOG_ERROR << "Duplicate sprite found " << name << "(" << image << "). Already exists as ("
                    << old->m_PictureFile;
          continue;
        }
        int32_t count = script::GetInt(t, "SpriteC", 0);
        // FrameTime is read as a rate and inverted below, so the default 10 gives 0.1 seconds per
        // frame. A 0 gives an infinite frame time, which FrameAt turns into frame 0.
        float fps = script::GetFloat(t, "FrameTime", 10.0f);
        bool flipU = script::GetBool(t, "FlipU", false);
        bool flipV = script::GetBool(t, "FlipV", false);
        bool force = script::GetBool(t, "Force", false);
        float clipX = script::GetFloat(t, "ClipX", 0.0f);
        float clipY = script::GetFloat(t, "ClipY", 0.0f);
        (void)script::GetFloat(t, "FrameBorderX", 0.0f);
        (void)script::GetFloat(t, "FrameBorderY", 0.0f);
        // Entries with no name, no image or a zero SpriteC are skipped without a missing line.
        if (count == 0 || name.empty() || image.empty()) continue;
        SpriteInstance* e = CreateSprite(name, image, count, 1.0f / fps, flipU, flipV, clipX, clipY, force);
        if (!e) {
          // These are gathered and written after the loop as comments rather than errors.
          missing.push_back("Missing Sprite " + name + " : " + image);
          continue;
        }
        if (e->m_pTexture) {
          UIManager& ui = GetUIMan();
          // The UI manager's load callback runs once for each sprite created, and a forced
          // sprite's surface is set to stay loaded.
          if (ui.m_pLoadCallback) ui.m_pLoadCallback(ui.m_pLoadCallbackData);
          if (force)
            if (Surface* s = e->m_pTexture->GetSurface()) s->SetKeepLoaded(true);
        }
      }
    }
  }
  for (const std::string& line : missing) LOG_COMMENT << line;
  script::CloseLuaState(L);
}

// ---------------------------------------------------------------- the sprite's side

SpriteInstance* FindSpriteEntry(const std::string& name) { return SpriteSet::GetInstance().GetSpriteLoaded(name); }
// Each function here takes null and returns the neutral value: a null texture, one frame, frame
// -1, false or a zero size.
Image* SpriteEntryTexture(SpriteInstance* entry) { return entry ? entry->m_pTexture : nullptr; }
void SpriteEntryLoadTexture(SpriteInstance* entry) {
  if (entry) entry->LoadTexture();
}
int32_t SpriteEntryFrameCount(SpriteInstance* entry) { return entry ? entry->m_FrameCount : 1; }
bool SpriteEntryIsForced(SpriteInstance* entry) { return entry && entry->m_Force; }
void SpriteEntryUnloadTexture(SpriteInstance* entry) {
  if (entry) entry->UnloadTexture();
}
int32_t SpriteEntryFrameUVsAtTime(SpriteInstance* entry, float time, math::Vec2& uv1, math::Vec2& uv2) {
  return entry ? entry->GetFrameUVsAtTime(time, uv1, uv2) : -1;
}
bool SpriteEntryAdvance(SpriteInstance* entry, int32_t& runs, float& time, float dt, bool loop) {
  return entry ? entry->Advance(runs, time, dt, loop) : false;
}
math::Vec2 SpriteEntryFrameSize(SpriteInstance* entry) { return entry ? entry->GetFrameSize() : math::Vec2(); }
bool SpriteEntryIsBlankFrame(SpriteInstance* entry, int32_t frame) { return entry && entry->IsBlankFrame(frame); }

}  // namespace ui
