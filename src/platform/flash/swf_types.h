#pragma once
// What the SWF reader makes of a movie file: characters (shapes, bitmaps, sounds, movie clips)
// and timelines of control tags, all checked and owned by one MovieDef.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gameswf {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

struct Point {
  float x = 0.0f, y = 0.0f;
};

// x' = a x + c y + tx, y' = b x + d y + ty (twips).
struct Matrix {
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

  Point Apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this after inner: (this * inner)(p) = this(inner(p)).
  Matrix operator*(const Matrix& inner) const;
  Matrix Inverse() const;
  // The larger of the two axis scales, for curve tolerances.
  float MaxScale() const;
};

// Colour transform: c' = c x mult + add, channels in 0..255.
struct CxForm {
  float mr = 1.0f, mg = 1.0f, mb = 1.0f, ma = 1.0f;
  float ar = 0.0f, ag = 0.0f, ab = 0.0f, aa = 0.0f;

  Rgba Apply(Rgba c) const;
  // this after inner.
  CxForm operator*(const CxForm& inner) const;
  bool operator==(const CxForm&) const = default;
};

struct Rect {
  int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

struct GradientStop {
  uint8_t ratio = 0;
  Rgba colour;
};

struct FillStyle {
  enum Type : uint8_t {
    kSolid = 0x00,
    kLinear = 0x10,
    kRadial = 0x12,
    kFocal = 0x13,
    kBitmapRepeat = 0x40,
    kBitmapClipped = 0x41,
    kBitmapRepeatHard = 0x42,
    kBitmapClippedHard = 0x43,
  };
  uint8_t type = kSolid;
  Rgba colour;
  Matrix matrix;  // gradient square or bitmap pixels to shape twips
  std::vector<GradientStop> stops;
  uint16_t bitmapId = 0;
  float focal = 0.0f;

  bool IsGradient() const { return type == kLinear || type == kRadial || type == kFocal; }
  bool IsBitmap() const { return type >= kBitmapRepeat && type <= kBitmapClippedHard; }
  bool Repeats() const { return type == kBitmapRepeat || type == kBitmapRepeatHard; }
};

struct LineStyle {
  uint16_t width = 20;  // twips
  Rgba colour;
};

// One edge in twips; straight when !curve (control point unused).
struct Edge {
  int32_t x0, y0, cx, cy, x1, y1;
  bool curve;
};

// A run of connected edges drawn with one set of styles. Style numbers index the shape's
// flattened style tables from 1; 0 means none.
struct Path {
  uint32_t fill0 = 0, fill1 = 0, line = 0;
  std::vector<Edge> edges;
};

struct ShapeDef {
  Rect bounds;
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
  std::vector<Path> paths;
  bool nonZero = false;  // fill rule: non-zero winding instead of even-odd
};

// Straight (non-premultiplied) 0xAARRGGBB pixels, rows top first.
struct BitmapDef {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

struct SoundDef {
  uint8_t format = 0;  // 0 raw native, 1 ADPCM, 2 MP3, 3 raw little-endian, ...
  uint32_t rate = 5512;
  bool sixteenBit = false;
  bool stereo = false;
  uint32_t sampleCount = 0;
  std::vector<uint8_t> data;
};

struct PlaceCmd {
  uint16_t depth = 0;
  bool move = false;
  bool hasCharacter = false, hasMatrix = false, hasCxForm = false, hasRatio = false, hasName = false,
       hasClipDepth = false;
  uint16_t character = 0;
  Matrix matrix;
  CxForm cxform;
  uint16_t ratio = 0;
  std::string name;
  uint16_t clipDepth = 0;
};

struct ControlTag {
  enum Kind : uint8_t { kPlace, kRemove };
  Kind kind = kPlace;
  PlaceCmd place;  // kRemove uses place.depth only
};

struct Action {
  enum Kind : uint8_t { kStop, kPlay, kGotoFrame, kGotoLabel, kNextFrame, kPrevFrame, kGetUrl, kUnknown };
  Kind kind = kUnknown;
  uint8_t code = 0;
  uint32_t frame = 0;
  std::string text, target;  // label, or url and target window
};

struct SoundStart {
  uint16_t sound = 0;
  bool stop = false;
  bool noMultiple = false;
  uint16_t loops = 1;
};

struct FrameDef {
  std::vector<ControlTag> tags;
  std::vector<std::vector<Action>> actions;  // one list per DoAction tag
  std::vector<SoundStart> sounds;
};

struct TimelineDef {
  std::vector<FrameDef> frames;
  std::map<std::string, uint32_t> labels;
};

struct Character {
  enum Kind : uint8_t { kShape, kBitmap, kSprite, kSound };
  Kind kind = kShape;
  std::unique_ptr<ShapeDef> shape;
  std::unique_ptr<BitmapDef> bitmap;
  std::unique_ptr<TimelineDef> sprite;
  std::unique_ptr<SoundDef> sound;
};

struct MovieDef {
  uint8_t version = 0;
  Rect frameSize;  // twips
  float frameRate = 12.0f;
  uint32_t frameCount = 0;
  bool hasBackground = false;
  Rgba background{255, 255, 255, 255};
  std::map<uint16_t, Character> characters;
  TimelineDef root;
  bool unknownActions = false;  // at least one action the player ignores

  const Character* Find(uint16_t id) const {
    auto it = characters.find(id);
    return it == characters.end() ? nullptr : &it->second;
  }
};

}  // namespace gameswf
