/*
 * Parses a movie file, plain or zlib-compressed, into a MovieDef that playback reads. ReadMovie
 * checks the header, inflates the body if needed, and passes a Reader over it to
 * MovieReader::ReadTags. ReadTags splits the tags: frame control (placements, removals, labels,
 * actions and sound starts) goes into the current FrameDef, and definitions go into the character
 * table. A sprite body runs through ReadTags again with its own timeline. Any error throws BadFile
 * through Fail, which only ReadMovie catches, returning null with the reason. The file also holds
 * the matrix and colour-transform maths.
 */
#include "platform/flash/swf_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/little_endian.h"
#include "platform/d3d/d3dx_image.h"

namespace gameswf {

// ---------------------------------------------------------------- matrix and colour maths

Matrix Matrix::operator*(const Matrix& m) const {
  // Yields this applied after m. With this = translate by 10 and m = scale by 2, r.a = 2 and r.tx
  // = 10, so a point is scaled first and then moved.
  Matrix r;
  r.a = a * m.a + c * m.b;
  r.b = b * m.a + d * m.b;
  r.c = a * m.c + c * m.d;
  r.d = b * m.c + d * m.d;
  r.tx = a * m.tx + c * m.ty + tx;
  r.ty = b * m.tx + d * m.ty + ty;
  return r;
}

Matrix Matrix::Inverse() const {
  const float det = a * d - b * c;
  // For a singular matrix, the result is a default Matrix with only the translation negated.
  if (std::fabs(det) < 1e-12f) {
    Matrix r;
    r.tx = -tx;
    r.ty = -ty;
    return r;
  }
  const float inv = 1.0f / det;
  Matrix r;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

float Matrix::MaxScale() const {
  // The longer of the two column vectors; a = 3 with b = 4 gives 5.
  return std::max(std::sqrt(a * a + b * b), std::sqrt(c * c + d * d));
}

namespace {
uint8_t Channel(float c, float mult, float add) {
  // The value is clamped and then truncated; for example, 200 * 1.5 gives 300, stored as 255.
  return static_cast<uint8_t>(std::clamp(c * mult + add, 0.0f, 255.0f));
}
}  // namespace

Rgba CxForm::Apply(Rgba c) const {
  return {Channel(c.r, mr, ar), Channel(c.g, mg, ag), Channel(c.b, mb, ab), Channel(c.a, ma, aa)};
}

// The result applies in first and then this: the multipliers multiply, and in's additive term is
// scaled by this multiplier before this addend is added.
CxForm CxForm::operator*(const CxForm& in) const {
  CxForm r;
  r.mr = in.mr * mr;
  r.mg = in.mg * mg;
  r.mb = in.mb * mb;
  r.ma = in.ma * ma;
  r.ar = in.ar * mr + ar;
  r.ag = in.ag * mg + ag;
  r.ab = in.ab * mb + ab;
  r.aa = in.aa * ma + aa;
  return r;
}

namespace {

struct BadFile {
  std::string why;
};

// Every parse error leaves through this exception, which only ReadMovie catches.
[[noreturn]] void Fail(std::string why) { throw BadFile{std::move(why)}; }

// Bytes and bit fields of one tag body, never past its end.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}

  size_t Pos() const { return m_pos; }
  size_t Left() const { return m_n - m_pos; }
  const uint8_t* Here() const { return m_p + m_pos; }

  // The check compares against the bytes left, so pos + n is never computed and cannot overflow.
  void Need(size_t n) const {
    if (n > Left()) Fail("truncated data");
  }
  // Also drops any partly read bit byte.
  void Skip(size_t n) {
    Need(n);
    Align();
    m_pos += n;
  }
  // Every byte read first drops leftover bits, so bit fields followed by bytes start on a byte
  // boundary.
  uint8_t U8() {
    Align();
    Need(1);
    return m_p[m_pos++];
  }
  uint16_t U16() {
    Align();
    Need(2);
    uint16_t v = util::GetLE16(m_p + m_pos);
    m_pos += 2;
    return v;
  }
  int16_t S16() { return static_cast<int16_t>(U16()); }
  uint32_t U32() {
    Align();
    Need(4);
    uint32_t v = util::GetLE32(m_p + m_pos);
    m_pos += 4;
    return v;
  }
  // A zero-terminated string inside the data.
  std::string String() {
    Align();
    // The search stays inside the remaining bytes; a missing terminator fails the whole file.
    const void* end = std::memchr(m_p + m_pos, 0, Left());
    if (!end) Fail("unterminated string");
    std::string s(reinterpret_cast<const char*>(m_p + m_pos), static_cast<const uint8_t*>(end) - (m_p + m_pos));
    m_pos += s.size() + 1;
    return s;
  }
  // Bits are taken from the most significant end: the byte 10110000 read with UB(3) gives 5. UB(0)
  // reads no byte and returns 0.
  uint32_t UB(int bits) {
    uint32_t v = 0;
    for (int i = 0; i < bits; ++i) {
      if (m_bitsLeft == 0) {
        Need(1);
        m_bitByte = m_p[m_pos++];
        m_bitsLeft = 8;
      }
      --m_bitsLeft;
      v = (v << 1) | ((m_bitByte >> m_bitsLeft) & 1u);
    }
    return v;
  }
  int32_t SB(int bits) {
    if (bits == 0) return 0;
    uint32_t v = UB(bits);
    // With bits = 3, the value 110 becomes -2.
    if (v & (1u << (bits - 1))) v |= ~0u << bits;  // sign extension
    return static_cast<int32_t>(v);
  }
  // 16.16 fixed from a signed bit field.
  float FB(int bits) { return static_cast<float>(SB(bits)) / 65536.0f; }
  // Drops the rest of the current bit byte; the next bit read loads a fresh byte.
  void Align() { m_bitsLeft = 0; }

  // A 5-bit field width, then xmin, xmax, ymin and ymax as signed fields, padded to a byte.
  Rect ReadRect() {
    Align();
    int n = static_cast<int>(UB(5));
    Rect r;
    r.xmin = SB(n);
    r.xmax = SB(n);
    r.ymin = SB(n);
    r.ymax = SB(n);
    Align();
    return r;
  }
  // The scale and rotate pairs are optional and keep their defaults when absent; the translation
  // is always present.
  Matrix ReadMatrix() {
    Align();
    Matrix m;
    if (UB(1)) {
      int n = static_cast<int>(UB(5));
      m.a = FB(n);
      m.d = FB(n);
    }
    if (UB(1)) {
      int n = static_cast<int>(UB(5));
      m.b = FB(n);
      m.c = FB(n);
    }
    int n = static_cast<int>(UB(5));
    m.tx = static_cast<float>(SB(n));
    m.ty = static_cast<float>(SB(n));
    Align();
    return m;
  }
  // The multipliers are 8.8 fixed point, so 256 means 1.0. Alpha terms are present only when
  // withAlpha is set.
  CxForm ReadCxForm(bool withAlpha) {
    Align();
    CxForm cx;
    bool hasAdd = UB(1), hasMult = UB(1);
    int n = static_cast<int>(UB(4));
    if (hasMult) {
      cx.mr = SB(n) / 256.0f;
      cx.mg = SB(n) / 256.0f;
      cx.mb = SB(n) / 256.0f;
      if (withAlpha) cx.ma = SB(n) / 256.0f;
    }
    if (hasAdd) {
      cx.ar = static_cast<float>(SB(n));
      cx.ag = static_cast<float>(SB(n));
      cx.ab = static_cast<float>(SB(n));
      if (withAlpha) cx.aa = static_cast<float>(SB(n));
    }
    Align();
    return cx;
  }
  Rgba ReadRgb() {
    Rgba c;
    c.r = U8();
    c.g = U8();
    c.b = U8();
    return c;
  }
  Rgba ReadRgba() {
    Rgba c = ReadRgb();
    c.a = U8();
    return c;
  }

 private:
  const uint8_t* m_p;
  size_t m_n;
  size_t m_pos = 0;
  uint8_t m_bitByte = 0;
  int m_bitsLeft = 0;
};

// The output is sized exactly to expected and charged to the budget before inflating. Zero
// expected bytes return empty without reading input. avail_in is capped because zlib takes a
// 32-bit count.
std::vector<uint8_t> Inflate(const uint8_t* data, size_t size, size_t expected, size_t* budget = nullptr) {
  if (expected > kMaxMovieBytes) Fail("data too large");
  if (budget) {
    if (expected > *budget) Fail("data too large");
    *budget -= expected;
  }
  std::vector<uint8_t> out(expected);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) Fail("zlib failed");
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(std::min<size_t>(size, 0x7FFFFFFF));
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = expected ? inflate(&z, Z_FINISH) : Z_STREAM_END;
  size_t produced = expected - z.avail_out;
  inflateEnd(&z);
  // A buffer error is accepted because a full output buffer stops inflate early. The real check is
  // that exactly expected bytes came out; extra input is ignored.
  if (rc != Z_STREAM_END && rc != Z_OK && rc != Z_BUF_ERROR) Fail("damaged zlib data");
  if (produced != expected) Fail("zlib data too short");
  return out;
}

struct TagHeader {
  uint16_t code;
  size_t length;
};

TagHeader ReadTagHeader(Reader& r) {
  uint16_t word = r.U16();
  // The top 10 bits hold the code and the low 6 the length, so 0x0043 is code 1 with length 3. A
  // length of 0x3F means a 32-bit length follows.
  TagHeader h{static_cast<uint16_t>(word >> 6), static_cast<size_t>(word & 0x3F)};
  if (h.length == 0x3F) h.length = r.U32();
  // The whole body must lie within the data before it is used.
  r.Need(h.length);
  return h;
}

class MovieReader {
 public:
  explicit MovieReader(MovieDef& m) : m_movie(m) {}

  void ReadTags(Reader& r, TimelineDef& timeline, bool inSprite);

 private:
  void DefineShape(Reader& r, int version);
  void ReadFillStyles(Reader& r, int version, ShapeDef& shape);
  void ReadLineStyles(Reader& r, int version, ShapeDef& shape);
  FillStyle ReadFillStyle(Reader& r, int version);
  void DefineLossless(Reader& r, bool alpha);
  void DefineJpeg(Reader& r, int kind);
  void DefineSprite(Reader& r);
  void DefineSound(Reader& r);
  void StartSound(Reader& r, FrameDef& frame);
  PlaceCmd PlaceObject(Reader& r, int version, size_t end);
  void DoAction(Reader& r, FrameDef& frame);
  Character& NewCharacter(uint16_t id, Character::Kind kind);

  MovieDef& m_movie;
  // The most recent tables tag, prefixed to first-kind JPEG images.
  std::vector<uint8_t> m_jpegTables;
  size_t m_budget = kMaxMovieBytes;  // bitmap data and pixels of one movie
  // Counts decoded pixel and inflated bytes against one limit for the whole movie.
  void Charge(size_t bytes) {
    if (bytes > m_budget) Fail("data too large");
    m_budget -= bytes;
  }
};

Character& MovieReader::NewCharacter(uint16_t id, Character::Kind kind) {
  Character& c = m_movie.characters[id];  // a later definition of an id replaces the earlier
  // The entry is reset to a fresh Character, so nothing from an earlier definition of the id
  // remains.
  c = Character();
  c.kind = kind;
  return c;
}

void MovieReader::ReadTags(Reader& r, TimelineDef& timeline, bool inSprite) {
  FrameDef current;
  while (r.Left() > 0) {
    TagHeader h = ReadTagHeader(r);
    // Each tag is parsed through its own Reader limited to its length, so a short or long body
    // never shifts the next tag; r skips the full length regardless.
    Reader body(r.Here(), h.length);
    r.Skip(h.length);
    switch (h.code) {
      case 0:  // End
        // A trailing End after ShowFrame adds no empty frame, because only a frame with content is
        // kept.
        if (!current.tags.empty() || !current.actions.empty() || !current.sounds.empty())
          timeline.frames.push_back(std::move(current));
        return;
      case 1:  // ShowFrame
        // ShowFrame keeps the frame even when it is empty, so frame numbers match the file.
        timeline.frames.push_back(std::move(current));
        current = FrameDef();
        break;
      case 4:
        current.tags.push_back({ControlTag::kPlace, PlaceObject(body, 1, h.length)});
        break;
      case 26:
        current.tags.push_back({ControlTag::kPlace, PlaceObject(body, 2, h.length)});
        break;
      case 70:
        current.tags.push_back({ControlTag::kPlace, PlaceObject(body, 3, h.length)});
        break;
      case 5: {  // RemoveObject
        ControlTag t{ControlTag::kRemove, {}};
        // The character id is read and discarded; removal goes by depth only.
        body.U16();
        t.place.depth = body.U16();
        current.tags.push_back(t);
        break;
      }
      case 28: {  // RemoveObject2
        ControlTag t{ControlTag::kRemove, {}};
        t.place.depth = body.U16();
        current.tags.push_back(t);
        break;
      }
      case 43: {  // FrameLabel
        std::string label = body.String();
        // The label names the frame now being built, whose index is the number of frames finished
        // so far.
        timeline.labels.emplace(label, static_cast<uint32_t>(timeline.frames.size()));
        break;
      }
      case 12:
        DoAction(body, current);
        break;
      case 15:
        StartSound(body, current);
        break;
      default:
        if (inSprite) break;  // a movie clip holds control tags only
        switch (h.code) {
          case 9:
            m_movie.background = body.ReadRgb();
            m_movie.hasBackground = true;
            break;
          case 2: DefineShape(body, 1); break;
          case 22: DefineShape(body, 2); break;
          case 32: DefineShape(body, 3); break;
          case 83: DefineShape(body, 4); break;
          case 20: DefineLossless(body, false); break;
          case 36: DefineLossless(body, true); break;
          case 8:  // JPEGTables
            // The tables are stored raw; DefineJpeg trims them when they are used.
            m_jpegTables.assign(body.Here(), body.Here() + h.length);
            break;
          case 6: DefineJpeg(body, 1); break;
          case 21: DefineJpeg(body, 2); break;
          case 35: DefineJpeg(body, 3); break;
          case 39: DefineSprite(body); break;
          case 14: DefineSound(body); break;
          default: break;  // not needed for playback
        }
    }
  }
  // No End tag: keep a frame that was started.
  if (!current.tags.empty() || !current.actions.empty() || !current.sounds.empty())
    timeline.frames.push_back(std::move(current));
}

PlaceCmd MovieReader::PlaceObject(Reader& r, int version, size_t end) {
  PlaceCmd p;
  // The first version always has a character and a matrix. Its colour transform is present only if
  // bytes remain; Pos and end both count from the start of the tag body.
  if (version == 1) {
    p.hasCharacter = true;
    p.character = r.U16();
    p.depth = r.U16();
    p.hasMatrix = true;
    p.matrix = r.ReadMatrix();
    if (r.Pos() < end) {
      p.hasCxForm = true;
      p.cxform = r.ReadCxForm(false);
    }
    return p;
  }
  uint8_t flags = r.U8();
  uint8_t flags2 = version == 3 ? r.U8() : 0;
  p.depth = r.U16();
  p.move = flags & 0x01;
  // The class name is read only to step past it.
  if (version == 3 && ((flags2 & 0x08) || ((flags2 & 0x10) && (flags & 0x02)))) r.String();  // class name
  if (flags & 0x02) {
    p.hasCharacter = true;
    p.character = r.U16();
  }
  if (flags & 0x04) {
    p.hasMatrix = true;
    p.matrix = r.ReadMatrix();
  }
  if (flags & 0x08) {
    p.hasCxForm = true;
    p.cxform = r.ReadCxForm(true);
  }
  if (flags & 0x10) {
    p.hasRatio = true;
    p.ratio = r.U16();
  }
  if (flags & 0x20) {
    p.hasName = true;
    p.name = r.String();
  }
  if (flags & 0x40) {
    p.hasClipDepth = true;
    p.clipDepth = r.U16();
  }
  return p;  // filters, blend modes and clip actions are not used
}

void MovieReader::DoAction(Reader& r, FrameDef& frame) {
  std::vector<Action> list;
  // Each tag becomes one action list, ended by a zero code or the end of the body.
  while (r.Left() > 0) {
    Action a;
    a.code = r.U8();
    if (a.code == 0) break;
    // Codes 0x80 and above carry a 16-bit length, and their body is read through its own Reader,
    // so unknown actions are skipped whole.
    size_t length = a.code >= 0x80 ? r.U16() : 0;
    r.Need(length);
    Reader body(r.Here(), length);
    r.Skip(length);
    switch (a.code) {
      case 0x04: a.kind = Action::kNextFrame; break;
      case 0x05: a.kind = Action::kPrevFrame; break;
      case 0x06: a.kind = Action::kPlay; break;
      case 0x07: a.kind = Action::kStop; break;
      case 0x81:
        a.kind = Action::kGotoFrame;
        a.frame = body.U16();
        break;
      case 0x8C:
        a.kind = Action::kGotoLabel;
        a.text = body.String();
        break;
      case 0x83:
        a.kind = Action::kGetUrl;
        a.text = body.String();
        a.target = body.String();
        break;
      default:
        a.kind = Action::kUnknown;
        // Recorded on the movie, as well as per action.
        m_movie.unknownActions = true;
        break;
    }
    list.push_back(std::move(a));
  }
  if (!list.empty()) frame.actions.push_back(std::move(list));
}

void MovieReader::StartSound(Reader& r, FrameDef& frame) {
  SoundStart s;
  s.sound = r.U16();
  uint8_t flags = r.U8();
  s.stop = flags & 0x20;
  s.noMultiple = flags & 0x10;
  // In and out points are read only to step past them.
  if (flags & 0x01) r.U32();  // in point
  if (flags & 0x02) r.U32();  // out point
  if (flags & 0x04) s.loops = r.U16();
  // the envelope is not used
  frame.sounds.push_back(s);
}

FillStyle MovieReader::ReadFillStyle(Reader& r, int version) {
  FillStyle f;
  f.type = r.U8();
  switch (f.type) {
    case FillStyle::kSolid:
      // Colours carry alpha from shape version 3 on.
      f.colour = version >= 3 ? r.ReadRgba() : r.ReadRgb();
      break;
    case FillStyle::kLinear:
    case FillStyle::kRadial:
    case FillStyle::kFocal: {
      f.matrix = r.ReadMatrix();
      uint8_t head = r.U8();
      // The low 4 bits hold the stop count, so there are at most 15 stops.
      int count = head & 0x0F;  // spread and interpolation modes (upper bits) are not used
      for (int i = 0; i < count; ++i) {
        GradientStop s;
        s.ratio = r.U8();
        s.colour = version >= 3 ? r.ReadRgba() : r.ReadRgb();
        f.stops.push_back(s);
      }
      if (f.stops.empty()) Fail("gradient without colours");
      // The focal point is 8.8 fixed point, so -256 to 256 covers -1 to 1.
      if (f.type == FillStyle::kFocal) f.focal = r.S16() / 256.0f;
      break;
    }
    case FillStyle::kBitmapRepeat:
    case FillStyle::kBitmapClipped:
    case FillStyle::kBitmapRepeatHard:
    case FillStyle::kBitmapClippedHard:
      f.bitmapId = r.U16();
      f.matrix = r.ReadMatrix();
      break;
    default:
      Fail("unknown fill style");
  }
  return f;
}

void MovieReader::ReadFillStyles(Reader& r, int version, ShapeDef& shape) {
  // From version 2, a count of 0xFF means the real count follows in 16 bits; in version 1, 0xFF is
  // simply 255.
  uint32_t count = r.U8();
  if (count == 0xFF && version >= 2) count = r.U16();
  for (uint32_t i = 0; i < count; ++i) shape.fills.push_back(ReadFillStyle(r, version));
}

void MovieReader::ReadLineStyles(Reader& r, int version, ShapeDef& shape) {
  uint32_t count = r.U8();
  if (count == 0xFF && version >= 2) count = r.U16();
  for (uint32_t i = 0; i < count; ++i) {
    LineStyle l;
    l.width = r.U16();
    // Version 4 line styles carry cap and join bits and may take their colour from a fill style.
    if (version == 4) {
      r.Align();
      r.UB(2);  // start cap
      uint32_t join = r.UB(2);
      bool hasFill = r.UB(1);
      r.UB(11);  // scaling, hinting, reserved, no-close and end cap
      r.Align();
      if (join == 2) r.U16();  // miter limit
      if (hasFill) {
        FillStyle f = ReadFillStyle(r, version);
        // A solid fill gives its colour and a gradient gives its first stop; bitmap fills have no
        // stops and give grey.
        l.colour = f.type == FillStyle::kSolid ? f.colour : (f.stops.empty() ? Rgba{128, 128, 128, 255} : f.stops[0].colour);
      } else {
        l.colour = r.ReadRgba();
      }
    } else {
      l.colour = version >= 3 ? r.ReadRgba() : r.ReadRgb();
    }
    shape.lines.push_back(l);
  }
}

void MovieReader::DefineShape(Reader& r, int version) {
  uint16_t id = r.U16();
  auto shape = std::make_unique<ShapeDef>();
  shape->bounds = r.ReadRect();
  if (version == 4) {
    r.ReadRect();  // edge bounds
    uint8_t flags = r.U8();
    shape->nonZero = flags & 0x04;
  }
  ReadFillStyles(r, version, *shape);
  ReadLineStyles(r, version, *shape);
  r.Align();
  // These are the bit widths of the style indices in the records that follow.
  int fillBits = static_cast<int>(r.UB(4)), lineBits = static_cast<int>(r.UB(4));
  // Style numbers are relative to the last style tables read.
  uint32_t fillBase = 0, lineBase = 0;
  int32_t x = 0, y = 0;
  Path path;
  // A path is closed off at every style-change record, so each Path carries one set of style
  // numbers for all its edges.
  auto flush = [&]() {
    if (!path.edges.empty()) shape->paths.push_back(path);
    path.edges.clear();
  };
  // A record's style number is relative and is made absolute here. With 3 fills read before a new
  // table, local 2 becomes 5. A number past the table becomes 0, meaning no style.
  auto fillIndex = [&](uint32_t n) -> uint32_t {
    if (n == 0) return 0;
    n += fillBase;
    return n <= shape->fills.size() ? n : 0;
  };
  auto lineIndex = [&](uint32_t n) -> uint32_t {
    if (n == 0) return 0;
    n += lineBase;
    return n <= shape->lines.size() ? n : 0;
  };
  for (;;) {
    // A non-edge record whose five flags are all zero ends the shape.
    if (r.UB(1) == 0) {
      uint32_t flags = r.UB(5);
      if (flags == 0) break;
      flush();
      // A move sets an absolute position; edges are relative to the current position.
      if (flags & 0x01) {  // move to
        int n = static_cast<int>(r.UB(5));
        x = r.SB(n);
        y = r.SB(n);
      }
      if (flags & 0x02) path.fill0 = fillIndex(r.UB(fillBits));
      if (flags & 0x04) path.fill1 = fillIndex(r.UB(fillBits));
      if (flags & 0x08) path.line = lineIndex(r.UB(lineBits));
      // A new style table restarts the relative numbering and clears the current styles.
      if ((flags & 0x10) && version >= 2) {
        fillBase = static_cast<uint32_t>(shape->fills.size());
        lineBase = static_cast<uint32_t>(shape->lines.size());
        ReadFillStyles(r, version, *shape);
        ReadLineStyles(r, version, *shape);
        r.Align();
        fillBits = static_cast<int>(r.UB(4));
        lineBits = static_cast<int>(r.UB(4));
        path.fill0 = path.fill1 = path.line = 0;
      }
    } else {
      Edge e{};
      e.x0 = x;
      e.y0 = y;
      bool straight = r.UB(1);
      // The stored field width is 2 less than the real one.
      int n = static_cast<int>(r.UB(4)) + 2;
      if (straight) {
        int32_t dx = 0, dy = 0;
        // A general line carries both deltas; otherwise one bit chooses a vertical or a horizontal
        // line.
        if (r.UB(1)) {
          dx = r.SB(n);
          dy = r.SB(n);
        } else if (r.UB(1)) {
          dy = r.SB(n);
        } else {
          dx = r.SB(n);
        }
        x += dx;
        y += dy;
        e.curve = false;
      } else {
        // The control point is relative to the current point, and the anchor is relative to the
        // control point.
        e.cx = x + r.SB(n);
        e.cy = y + r.SB(n);
        x = e.cx + r.SB(n);
        y = e.cy + r.SB(n);
        e.curve = true;
      }
      e.x1 = x;
      e.y1 = y;
      path.edges.push_back(e);
    }
  }
  flush();
  Character& c = NewCharacter(id, Character::kShape);
  c.shape = std::move(shape);
}

// Three pixel layouts are handled: colour-mapped with a table, 15-bit packed (only without alpha),
// and 32-bit per pixel. The inflated data must hold exactly the table plus all padded rows.
void MovieReader::DefineLossless(Reader& r, bool alpha) {
  uint16_t id = r.U16();
  uint8_t format = r.U8();
  int32_t w = r.U16(), h = r.U16();
  if (w == 0 || h == 0 || w > kMaxBitmapSide || h > kMaxBitmapSide) Fail("bad bitmap size");
  const size_t bpc = alpha ? 4 : 3;
  size_t tableSize = 0, pitch = 0;
  switch (format) {
    case 3:
      tableSize = (size_t(r.U8()) + 1) * bpc;
      // Rows are padded to 4 bytes, so a 5-pixel-wide mapped row takes 8 bytes.
      pitch = (size_t(w) + 3) & ~size_t(3);
      break;
    case 4:
      if (alpha) Fail("bad bitmap format");
      pitch = (size_t(w) * 2 + 3) & ~size_t(3);
      break;
    case 5: pitch = size_t(w) * 4; break;
    default: Fail("bad bitmap format");
  }
  // Charges the decoded ARGB pixels; Inflate separately charges the raw size.
  Charge(size_t(w) * h * 4);
  std::vector<uint8_t> raw = Inflate(r.Here(), r.Left(), tableSize + pitch * h, &m_budget);
  auto bmp = std::make_unique<BitmapDef>();
  bmp->width = w;
  bmp->height = h;
  bmp->pixels.resize(size_t(w) * h);
  const uint8_t* px = raw.data() + tableSize;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = px + pitch * y;
    for (int32_t x = 0; x < w; ++x) {
      uint32_t a = 255, rr, g, b;
      if (format == 3) {
        size_t i = size_t(row[x]) * bpc;
        if (i + bpc > tableSize) {  // index past the colour table: transparent
          rr = g = b = a = 0;
        } else {
          rr = raw[i];
          g = raw[i + 1];
          b = raw[i + 2];
          if (alpha) a = raw[i + 3];
        }
      } else if (format == 4) {
        // A big-endian 16-bit value with 5 bits per channel scaled to 0–255: 31 gives 255 and 16
        // gives 131.
        uint16_t v = static_cast<uint16_t>((row[x * 2] << 8) | row[x * 2 + 1]);
        rr = ((v >> 10) & 31) * 255 / 31;
        g = ((v >> 5) & 31) * 255 / 31;
        b = (v & 31) * 255 / 31;
      } else {
        const uint8_t* p = row + x * 4;
        if (alpha) a = p[0];
        rr = p[1];
        g = p[2];
        b = p[3];
        // A stored red of 64 with alpha 128 becomes 64 * 255 / 128 = 127.
        if (alpha && a > 0 && a < 255) {  // stored premultiplied
          rr = std::min(255u, rr * 255 / a);
          g = std::min(255u, g * 255 / a);
          b = std::min(255u, b * 255 / a);
        }
      }
      // Packed as ARGB, alpha in the top byte.
      bmp->pixels[size_t(y) * w + x] = (a << 24) | (rr << 16) | (g << 8) | b;
    }
  }
  NewCharacter(id, Character::kBitmap).bitmap = std::move(bmp);
}

// JPEG data may carry an extra end and start marker in front.
void StripBrokenHeader(std::vector<uint8_t>& d) {
  static const uint8_t kBroken[4] = {0xFF, 0xD9, 0xFF, 0xD8};
  if (d.size() >= 4 && std::memcmp(d.data(), kBroken, 4) == 0) d.erase(d.begin(), d.begin() + 4);
}

void MovieReader::DefineJpeg(Reader& r, int kind) {
  uint16_t id = r.U16();
  size_t jpegSize = r.Left();
  // The third kind gives the JPEG length explicitly; the rest of the body is zlib alpha data.
  if (kind == 3) {
    jpegSize = r.U32();
    r.Need(jpegSize);
  }
  std::vector<uint8_t> jpeg(r.Here(), r.Here() + jpegSize);
  r.Skip(jpegSize);
  StripBrokenHeader(jpeg);
  if (kind == 1) {
    // Tables (without their end marker) followed by the image (without its start marker).
    std::vector<uint8_t> tables = m_jpegTables;
    StripBrokenHeader(tables);
    // The end marker of the tables and the start marker of the image are removed, so the two join
    // into one JPEG stream.
    if (tables.size() >= 2 && tables[tables.size() - 2] == 0xFF && tables.back() == 0xD9) tables.resize(tables.size() - 2);
    if (jpeg.size() >= 2 && jpeg[0] == 0xFF && jpeg[1] == 0xD8) jpeg.erase(jpeg.begin(), jpeg.begin() + 2);
    tables.insert(tables.end(), jpeg.begin(), jpeg.end());
    jpeg.swap(tables);
  }
  d3dx::Picture pic;
  std::string why;
  if (!d3dx::DecodePicture(jpeg.data(), jpeg.size(), pic, &why)) Fail("bad JPEG data: " + why);
  if (pic.width <= 0 || pic.height <= 0 || pic.width > kMaxBitmapSide || pic.height > kMaxBitmapSide)
    Fail("bad bitmap size");
  // The size is checked and charged only after decoding, since the dimensions come from the
  // picture itself.
  Charge(size_t(pic.width) * pic.height * 4);
  auto bmp = std::make_unique<BitmapDef>();
  bmp->width = pic.width;
  bmp->height = pic.height;
  if (!d3dx::ToArgb(pic, bmp->pixels)) Fail("bad JPEG data");
  if (kind == 3 && r.Left() > 0) {
    std::vector<uint8_t> alpha = Inflate(r.Here(), r.Left(), size_t(pic.width) * pic.height, &m_budget);
    // The inflated alpha must be exactly one byte per pixel and replaces each pixel's top byte.
    for (size_t i = 0; i < alpha.size(); ++i) bmp->pixels[i] = (bmp->pixels[i] & 0xFFFFFFu) | (uint32_t(alpha[i]) << 24);
  }
  NewCharacter(id, Character::kBitmap).bitmap = std::move(bmp);
}

void MovieReader::DefineSprite(Reader& r) {
  uint16_t id = r.U16();
  uint32_t frameCount = r.U16();
  auto timeline = std::make_unique<TimelineDef>();
  // The sprite's tags run to the end of its body. With inSprite set, definitions inside it are
  // ignored.
  Reader body(r.Here(), r.Left());
  ReadTags(body, *timeline, true);
  // Clips are as long as the frames they show (the declared count is not trusted for memory).
  (void)frameCount;
  // An empty sprite still gets one frame, so its frame count is never zero.
  if (timeline->frames.empty()) timeline->frames.resize(1);
  NewCharacter(id, Character::kSprite).sprite = std::move(timeline);
}

void MovieReader::DefineSound(Reader& r) {
  uint16_t id = r.U16();
  auto s = std::make_unique<SoundDef>();
  r.Align();
  s->format = static_cast<uint8_t>(r.UB(4));
  static const uint32_t kRates[4] = {5512, 11025, 22050, 44100};
  // The 2-bit index always falls inside the 4-entry table.
  s->rate = kRates[r.UB(2)];
  s->sixteenBit = r.UB(1);
  s->stereo = r.UB(1);
  r.Align();
  s->sampleCount = r.U32();
  // Everything after the sample count is kept raw, for CreateSounds to convert.
  s->data.assign(r.Here(), r.Here() + r.Left());
  NewCharacter(id, Character::kSound).sound = std::move(s);
}

}  // namespace

std::shared_ptr<MovieDef> ReadMovie(const uint8_t* data, size_t size, std::string* error) {
  try {
    if (!data || size < 8) Fail("not a movie file");
    // A leading 'C' marks a zlib-compressed body after the 8-byte header.
    bool compressed = data[0] == 'C';
    if ((data[0] != 'F' && data[0] != 'C') || data[1] != 'W' || data[2] != 'S') Fail("not a movie file");
    auto movie = std::make_shared<MovieDef>();
    movie->version = data[3];
    // The declared total includes the 8 header bytes.
    uint32_t total = util::GetLE32(data + 4);
    if (total < 8) Fail("bad file length");
    std::vector<uint8_t> inflated;
    const uint8_t* body = data + 8;
    size_t bodySize = size - 8;
    if (compressed) {
      // A compressed body must inflate to exactly the declared size.
      inflated = Inflate(body, bodySize, total - 8);
      body = inflated.data();
      bodySize = inflated.size();
    } else {
      // An uncompressed body is cut to the smaller of the bytes given and the declared length.
      bodySize = std::min<size_t>(bodySize, total - 8);
    }
    Reader r(body, bodySize);
    movie->frameSize = r.ReadRect();
    if (movie->frameSize.xmax <= movie->frameSize.xmin || movie->frameSize.ymax <= movie->frameSize.ymin)
      Fail("empty frame");
    // The rate is 8.8 fixed point, so 0x0C00 gives 12.0.
    movie->frameRate = r.U16() / 256.0f;
    if (movie->frameRate <= 0.0f) movie->frameRate = 12.0f;
    uint32_t headerFrames = r.U16();
    MovieReader reader(*movie);
    reader.ReadTags(r, movie->root, false);
    // The header frame count can only add empty frames, never drop parsed ones.
    if (movie->root.frames.size() < headerFrames) movie->root.frames.resize(headerFrames);
    if (movie->root.frames.empty()) movie->root.frames.resize(1);
    movie->frameCount = static_cast<uint32_t>(movie->root.frames.size());
    return movie;
  } catch (const BadFile& bad) {
    if (error) *error = bad.why;
    return nullptr;
  } catch (const std::bad_alloc&) {
    if (error) *error = "out of memory";
    return nullptr;
  }
}

}  // namespace gameswf
