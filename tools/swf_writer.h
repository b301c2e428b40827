/*
 * Builds SWF movies in memory. Writer packs MSB-first bit fields and little-endian integers,
 * aligning to a byte before each whole-byte value. Shape, Place, Actions and the Matrix, CxForm
 * and rect helpers turn their inputs into tag bodies. Timeline appends each body with its tag
 * header, and Movie adds definition tags under ids from its own counter. Finish puts the header
 * and an end tag around the collected tags and can zlib-compress them. Frames are closed by
 * ShowFrame, and Frames() is read when a sprite is defined or the movie is finished, so all of a
 * timeline's frames must be shown before then.
 */
#pragma once
// Writes small SWF movies: shapes (solid, gradient and bitmap fills, line styles, straight and
// curved edges), lossless and JPEG bitmaps, sounds, movie clips, placements, labels and frame
// actions. Used by tools/gen_flash.cpp for the demo movie and by the tests of the Flash layer.
#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <cstdint>
#include <string>
#include <vector>

namespace swfwriter {

using Bytes = std::vector<uint8_t>;

// Alpha defaults to opaque; Rgb writes only r, g and b, so alpha matters only where Rgba is used.
struct Colour {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Bit fields and little-endian bytes, as the file format packs them.
class Writer {
 public:
  // Shifts the low `bits` bits of v into m_cur, highest first, and appends each completed byte.
  // Example: UB(5,3) then UB(1,5) gives bits 101 00001, one byte 0xA1.
  void UB(uint32_t v, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      m_cur = static_cast<uint8_t>((m_cur << 1) | ((v >> i) & 1u));
      if (++m_n == 8) {
        m_bytes.push_back(m_cur);
        m_cur = 0;
        m_n = 0;
      }
    }
  }
  // Writes the two's-complement low bits, so the width must come from SignedBits for the value to
  // read back. Example: SB(-3,4) writes 1101.
  void SB(int32_t v, int bits) { UB(static_cast<uint32_t>(v) & (bits >= 32 ? ~0u : ((1u << bits) - 1u)), bits); }
  // Pads the partial byte with zero bits; on a byte boundary it does nothing.
  void Align() {
    if (m_n) UB(0, 8 - m_n);
  }
  // Aligning first means byte values never share a byte with preceding bit fields; every
  // multi-byte writer below goes through here.
  void U8(uint8_t v) {
    Align();
    m_bytes.push_back(v);
  }
  // Low byte first: 0x1234 is written 34 12.
  void U16(uint16_t v) {
    U8(uint8_t(v));
    U8(uint8_t(v >> 8));
  }
  void U32(uint32_t v) {
    U16(uint16_t(v));
    U16(uint16_t(v >> 16));
  }
  // Bytes then a zero terminator, with no length prefix.
  void Str(const std::string& s) {
    for (char c : s) U8(uint8_t(c));
    U8(0);
  }
  void Raw(const Bytes& b) {
    Align();
    m_bytes.insert(m_bytes.end(), b.begin(), b.end());
  }
  void Rgb(Colour c) {
    U8(c.r);
    U8(c.g);
    U8(c.b);
  }
  void Rgba(Colour c) {
    Rgb(c);
    U8(c.a);
  }
  // Flushes the pending bits and moves the buffer out; each Writer in this header is taken once.
  Bytes Take() {
    Align();
    return std::move(m_bytes);
  }
  // Counts completed bytes only, not bits still pending in m_cur.
  size_t Size() const { return m_bytes.size(); }

 private:
  Bytes m_bytes;
  // m_cur holds the bits of the unfinished byte and m_n their count, 0 to 7.
  uint8_t m_cur = 0;
  int m_n = 0;
};

// Bits needed for a signed value.
inline int SignedBits(int32_t v) {
  // Smallest n with -2^(n-1) <= v < 2^(n-1). Example: 5 needs 4 bits (range -8..7), 0 needs 1.
  int n = 1;
  while (v < -(1 << (n - 1)) || v >= (1 << (n - 1))) ++n;
  return n;
}

// One width that fits every value of the list, at least 1.
inline int SignedBits(std::initializer_list<int32_t> vs) {
  int n = 1;
  for (int32_t v : vs) n = std::max(n, SignedBits(v));
  return n;
}

// Twips (1/20 pixel) everywhere below unless a name says pixels.
struct Matrix {
  // a and d scale, b and c rotate or skew; they are written as 16.16 fixed point, while tx and ty
  // are twips.
  double a = 1, b = 0, c = 0, d = 1;
  int32_t tx = 0, ty = 0;

  static Matrix Translate(int32_t x, int32_t y) {
    Matrix m;
    m.tx = x;
    m.ty = y;
    return m;
  }
  // Rotation by degrees combined with per-axis scale. Example: sx=sy=1 at 90 degrees gives a≈0,
  // b=1, c=-1, d≈0.
  static Matrix ScaleRotate(double sx, double sy, double degrees, int32_t x, int32_t y) {
    const double r = degrees * M_PI / 180.0;
    Matrix m;
    m.a = sx * std::cos(r);
    m.b = sx * std::sin(r);
    m.c = -sy * std::sin(r);
    m.d = sy * std::cos(r);
    m.tx = x;
    m.ty = y;
    return m;
  }
};

// Each part has a presence bit, and its values share one width in a 5-bit field. Example: a=1.5 is
// 98304 in fixed point and needs 18 bits.
inline void WriteMatrix(Writer& w, const Matrix& m) {
  w.Align();
  auto fixed = [](double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); };
  // Exact comparisons: scale is omitted only when a and d are exactly 1, rotation only when b and
  // c are exactly 0.
  const bool scale = m.a != 1 || m.d != 1, rotate = m.b != 0 || m.c != 0;
  w.UB(scale, 1);
  if (scale) {
    int n = SignedBits({fixed(m.a), fixed(m.d)});
    w.UB(n, 5);
    w.SB(fixed(m.a), n);
    w.SB(fixed(m.d), n);
  }
  w.UB(rotate, 1);
  if (rotate) {
    int n = SignedBits({fixed(m.b), fixed(m.c)});
    w.UB(n, 5);
    w.SB(fixed(m.b), n);
    w.SB(fixed(m.c), n);
  }
  // Zero translation writes width 0 and no values.
  int n = (m.tx == 0 && m.ty == 0) ? 0 : SignedBits({m.tx, m.ty});
  w.UB(n, 5);
  if (n) {
    w.SB(m.tx, n);
    w.SB(m.ty, n);
  }
  w.Align();
}

// One width is shared by all four edges. Example: 0..6400 twips (320 pixels) needs 14 bits.
inline void WriteRect(Writer& w, int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
  w.Align();
  int n = SignedBits({xmin, xmax, ymin, ymax});
  w.UB(n, 5);
  w.SB(xmin, n);
  w.SB(xmax, n);
  w.SB(ymin, n);
  w.SB(ymax, n);
  w.Align();
}

// Colour transform with alpha: multipliers in 1/256, additions in 0..255 steps.
struct CxForm {
  // 256 is a multiplier of 1.0, so the defaults leave colours unchanged.
  int32_t mr = 256, mg = 256, mb = 256, ma = 256;
  int32_t ar = 0, ag = 0, ab = 0, aa = 0;
};

// The width is taken over all eight values even when only one group is written, and goes in 4
// bits. With the default multipliers it is 10, since 256 needs 10 bits.
inline void WriteCxForm(Writer& w, const CxForm& c) {
  w.Align();
  const bool add = c.ar || c.ag || c.ab || c.aa;
  const bool mult = c.mr != 256 || c.mg != 256 || c.mb != 256 || c.ma != 256;
  int n = SignedBits({c.mr, c.mg, c.mb, c.ma, c.ar, c.ag, c.ab, c.aa});
  w.UB(add, 1);
  w.UB(mult, 1);
  w.UB(n, 4);
  if (mult)
    for (int32_t v : {c.mr, c.mg, c.mb, c.ma}) w.SB(v, n);
  if (add)
    for (int32_t v : {c.ar, c.ag, c.ab, c.aa}) w.SB(v, n);
  w.Align();
}

// A shape with its style tables; edges are drawn with SetStyle, MoveTo, LineTo and CurveTo.
class Shape {
 public:
  // ratio places the stop along the gradient, 0 at its start and 255 at its end.
  struct Stop {
    uint8_t ratio;
    Colour colour;
  };

  // Fill type 0x00 and an RGBA colour. The returned index is 1-based, because 0 in a style change
  // means no fill.
  int Solid(Colour c) {
    Writer w;
    w.U8(0x00);
    w.Rgba(c);
    return AddFill(w.Take());
  }
  // Gradients span the square -16384..16384 twips of their matrix.
  int Linear(const Matrix& m, const std::vector<Stop>& stops) { return Gradient(0x10, m, stops); }
  // Same layout as Linear; only the fill type byte differs (0x12 radial, 0x10 linear).
  int Radial(const Matrix& m, const std::vector<Stop>& stops) { return Gradient(0x12, m, stops); }
  // The matrix maps bitmap pixels to twips (20 for one pixel per pixel).
  int Bitmap(uint16_t id, const Matrix& m, bool repeat, bool smooth = true) {
    Writer w;
    // 0x40/0x41 are repeating or clipped smoothed bitmaps, and 0x42/0x43 their unsmoothed forms.
    w.U8(static_cast<uint8_t>(repeat ? (smooth ? 0x40 : 0x42) : (smooth ? 0x41 : 0x43)));
    w.U16(id);
    WriteMatrix(w, m);
    return AddFill(w.Take());
  }
  // Width in twips; returns a 1-based index into the line table.
  int Line(uint16_t width, Colour c) {
    Writer w;
    w.U16(width);
    w.Rgba(c);
    m_lines.push_back(w.Take());
    return static_cast<int>(m_lines.size());
  }

  // Styles for the next edges: fill on the left (0), fill on the right (1) and line; -1 keeps.
  void SetStyle(int fill0, int fill1, int line) {
    m_pendingFill0 = fill0;
    m_pendingFill1 = fill1;
    m_pendingLine = line;
  }
  // Move records keep absolute coordinates; line and curve records store deltas from m_x, m_y.
  void MoveTo(int32_t x, int32_t y) {
    m_records.push_back({kMove, x, y, 0, 0, m_pendingFill0, m_pendingFill1, m_pendingLine});
    m_pendingFill0 = m_pendingFill1 = m_pendingLine = -1;
    Extend(x, y);
    m_x = x;
    m_y = y;
  }
  void LineTo(int32_t x, int32_t y) {
    // Delta from the current point, e.g. at (100,0) LineTo(100,50) stores (0,50).
    m_records.push_back({kLine, x - m_x, y - m_y, 0, 0, -1, -1, -1});
    m_x = x;
    m_y = y;
    Extend(x, y);
  }
  void CurveTo(int32_t cx, int32_t cy, int32_t x, int32_t y) {
    // Control delta from the current point, anchor delta from the control. Example: from (0,0),
    // CurveTo(10,0,10,10) stores 10,0,0,10. The control point also widens the bounds.
    m_records.push_back({kCurve, cx - m_x, cy - m_y, x - cx, y - cy, -1, -1, -1});
    m_x = x;
    m_y = y;
    Extend(cx, cy);
    Extend(x, y);
  }
  // Closed outlines with the fill on the right of a clockwise walk (screen y down).
  void Rect(int32_t x, int32_t y, int32_t w, int32_t h, int fill, int line = 0) {
    SetStyle(0, fill, line);
    MoveTo(x, y);
    LineTo(x + w, y);
    LineTo(x + w, y + h);
    LineTo(x, y + h);
    LineTo(x, y);
  }
  // Eight 45-degree quadratic arcs. The control point sits at the mid angle at 1/cos(22.5°) ≈
  // 1.082 times the radius, where the end tangents meet; for rx=100 that is about 108.
  void Ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int fill, int line = 0) {
    SetStyle(0, fill, line);
    MoveTo(cx + rx, cy);
    for (int i = 1; i <= 8; ++i) {
      double a0 = (i - 1) * M_PI / 4.0, a1 = i * M_PI / 4.0, am = (a0 + a1) / 2.0;
      double r = 1.0 / std::cos(M_PI / 8.0);  // control point of a 45 degree arc
      CurveTo(cx + int32_t(std::lround(rx * r * std::cos(am))), cy + int32_t(std::lround(ry * r * std::sin(am))),
              cx + int32_t(std::lround(rx * std::cos(a1))), cy + int32_t(std::lround(ry * std::sin(a1))));
    }
  }

  // The DefineShape3 tag body.
  Bytes Body(uint16_t id) const {
    Writer w;
    w.U16(id);
    WriteRect(w, m_minX, m_maxX, m_minY, m_maxY);
    WriteStyles(w, m_fills);
    WriteStyles(w, m_lines);
    // Index widths follow the table sizes, e.g. 3 fills give 2 bits and no lines give 0.
    const int fillBits = BitsFor(m_fills.size()), lineBits = BitsFor(m_lines.size());
    w.UB(fillBits, 4);
    w.UB(lineBits, 4);
    for (const Record& r : m_records) {
      if (r.kind == kMove) {
        // A leading 0 bit marks a non-edge record. Flag 0x01 (move) is always set; 0x02, 0x04 and
        // 0x08 say which style indices follow.
        uint32_t flags = 0x01 | (r.fill0 >= 0 ? 0x02 : 0) | (r.fill1 >= 0 ? 0x04 : 0) | (r.line >= 0 ? 0x08 : 0);
        w.UB(0, 1);
        w.UB(flags, 5);
        int n = SignedBits({r.a, r.b});
        w.UB(n, 5);
        w.SB(r.a, n);
        w.SB(r.b, n);
        if (r.fill0 >= 0) w.UB(r.fill0, fillBits);
        if (r.fill1 >= 0) w.UB(r.fill1, fillBits);
        if (r.line >= 0) w.UB(r.line, lineBits);
      } else if (r.kind == kLine) {
        // The width is stored as n-2 in 4 bits, so it is at least 2.
        int n = std::max(2, SignedBits({r.a, r.b}));
        w.UB(1, 1);
        w.UB(1, 1);
        w.UB(n - 2, 4);
        // The general-line bit means both deltas follow rather than one axis only.
        w.UB(1, 1);  // general line
        w.SB(r.a, n);
        w.SB(r.b, n);
      } else {
        // A leading 1 marks an edge and the next 0 a curve; all four deltas share one width.
        int n = std::max(2, SignedBits({r.a, r.b, r.c, r.d}));
        w.UB(1, 1);
        w.UB(0, 1);
        w.UB(n - 2, 4);
        w.SB(r.a, n);
        w.SB(r.b, n);
        w.SB(r.c, n);
        w.SB(r.d, n);
      }
    }
    // A 0 type bit with five clear flags ends the shape; Take pads the last byte.
    w.UB(0, 6);  // end of shape
    return w.Take();
  }

 private:
  enum Kind { kMove, kLine, kCurve };
  struct Record {
    Kind kind;
    int32_t a, b, c, d;
    int fill0, fill1, line;
  };

  // The size after the push, i.e. the 1-based index of the new fill.
  int AddFill(Bytes b) {
    m_fills.push_back(std::move(b));
    return static_cast<int>(m_fills.size());
  }
  int Gradient(uint8_t type, const Matrix& m, const std::vector<Stop>& stops) {
    Writer w;
    w.U8(type);
    WriteMatrix(w, m);
    // The stop count is one byte.
    w.U8(static_cast<uint8_t>(stops.size()));
    for (const Stop& s : stops) {
      w.U8(s.ratio);
      w.Rgba(s.colour);
    }
    return AddFill(w.Take());
  }
  // A one-byte count; from 255 entries on, 0xFF is written and the real count follows as U16.
  static void WriteStyles(Writer& w, const std::vector<Bytes>& styles) {
    if (styles.size() >= 0xFF) {
      w.U8(0xFF);
      w.U16(static_cast<uint16_t>(styles.size()));
    } else {
      w.U8(static_cast<uint8_t>(styles.size()));
    }
    for (const Bytes& s : styles) w.Raw(s);
  }
  // Smallest n with 2^n > count: 0 gives 0, 1 gives 1, 4 gives 3.
  static int BitsFor(size_t count) {
    int n = 0;
    while ((size_t(1) << n) <= count) ++n;
    return n;
  }
  // The first point sets all four bounds, so the origin is not included unless a point lies there.
  void Extend(int32_t x, int32_t y) {
    if (m_empty) {
      m_minX = m_maxX = x;
      m_minY = m_maxY = y;
      m_empty = false;
    }
    m_minX = std::min(m_minX, x);
    m_maxX = std::max(m_maxX, x);
    m_minY = std::min(m_minY, y);
    m_maxY = std::max(m_maxY, y);
  }

  std::vector<Bytes> m_fills, m_lines;
  std::vector<Record> m_records;
  // -1 means the next MoveTo leaves that style unchanged.
  int m_pendingFill0 = -1, m_pendingFill1 = -1, m_pendingLine = -1;
  int32_t m_x = 0, m_y = 0;
  bool m_empty = true;
  int32_t m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;
};

// One tag: code and body with its short or long header.
inline void AppendTag(Bytes& out, uint16_t code, const Bytes& body, bool forceLong = false) {
  Writer w;
  if (body.size() < 0x3F && !forceLong) {
    w.U16(static_cast<uint16_t>((code << 6) | body.size()));
  } else {
    w.U16(static_cast<uint16_t>((code << 6) | 0x3F));
    w.U32(static_cast<uint32_t>(body.size()));
  }
  Bytes head = w.Take();
  out.insert(out.end(), head.begin(), head.end());
  out.insert(out.end(), body.begin(), body.end());
}

struct Place {
  uint16_t depth = 1;
  // New, Move, At, Colour, Name and Mask set these fields; PlaceObject2 writes only the set ones.
  int character = -1;  // -1: none (a move)
  bool move = false;
  bool hasMatrix = false;
  Matrix matrix;
  bool hasCxForm = false;
  CxForm cxform;
  std::string name;
  int clipDepth = -1;

  // A new character at the depth, or a change of what is there (with a new character when given).
  static Place New(uint16_t depth, int character) {
    Place p;
    p.depth = depth;
    p.character = character;
    return p;
  }
  static Place Move(uint16_t depth, int character = -1) {
    Place p = New(depth, character);
    p.move = true;
    return p;
  }
  Place& At(const Matrix& m) {
    hasMatrix = true;
    matrix = m;
    return *this;
  }
  Place& Colour(const CxForm& c) {
    hasCxForm = true;
    cxform = c;
    return *this;
  }
  Place& Name(const std::string& n) {
    name = n;
    return *this;
  }
  // Objects up to clip depth are masked by this one.
  Place& Mask(int clip) {
    clipDepth = clip;
    return *this;
  }
};

// Flags 0x01 move, 0x02 character, 0x04 matrix, 0x08 colour transform, 0x20 name, 0x40 clip depth;
// the fields follow in that order.
inline Bytes PlaceObject2(const Place& p) {
  Writer w;
  uint8_t flags = (p.move ? 0x01 : 0) | (p.character >= 0 ? 0x02 : 0) | (p.hasMatrix ? 0x04 : 0) |
                  (p.hasCxForm ? 0x08 : 0) | (!p.name.empty() ? 0x20 : 0) | (p.clipDepth >= 0 ? 0x40 : 0);
  w.U8(flags);
  w.U16(p.depth);
  if (p.character >= 0) w.U16(static_cast<uint16_t>(p.character));
  if (p.hasMatrix) WriteMatrix(w, p.matrix);
  if (p.hasCxForm) WriteCxForm(w, p.cxform);
  if (!p.name.empty()) w.Str(p.name);
  if (p.clipDepth >= 0) w.U16(static_cast<uint16_t>(p.clipDepth));
  return w.Take();
}

// Frame actions.
struct Actions {
  // Action records without the terminating 0, which Body adds.
  Bytes code;
  // Actions below 0x80 are a single byte with no length.
  Actions& Stop() { return Op(0x07); }
  Actions& Play() { return Op(0x06); }
  Actions& NextFrame() { return Op(0x04); }
  Actions& PrevFrame() { return Op(0x05); }
  Actions& GotoFrame(uint16_t frame) {
    Writer w;
    w.U16(frame);
    return Long(0x81, w.Take());
  }
  Actions& GotoLabel(const std::string& label) {
    Writer w;
    w.Str(label);
    return Long(0x8C, w.Take());
  }
  Actions& GetUrl(const std::string& url, const std::string& target) {
    Writer w;
    w.Str(url);
    w.Str(target);
    return Long(0x83, w.Take());
  }
  // A GetUrl whose address has the "FSCommand:" prefix before the command.
  Actions& FsCommand(const std::string& command, const std::string& argument) {
    return GetUrl("FSCommand:" + command, argument);
  }
  Actions& Op(uint8_t op) {
    code.push_back(op);
    return *this;
  }
  // Actions from 0x80 up carry a little-endian U16 body length.
  Actions& Long(uint8_t op, const Bytes& body) {
    code.push_back(op);
    code.push_back(uint8_t(body.size()));
    code.push_back(uint8_t(body.size() >> 8));
    code.insert(code.end(), body.begin(), body.end());
    return *this;
  }
  Bytes Body() const {
    Bytes b = code;
    b.push_back(0);
    return b;
  }
};

// compressBound gives the largest possible output; compress2 at level 9 then sets size to the real
// length.
inline Bytes Zlib(const Bytes& raw) {
  uLongf size = compressBound(raw.size());
  Bytes out(size);
  compress2(out.data(), &size, raw.data(), raw.size(), 9);
  out.resize(size);
  return out;
}

// A timeline: the movie's own or a movie clip's.
class Timeline {
 public:
  // Every timeline tag goes through AppendTag: 26 PlaceObject2, 28 RemoveObject2, 43 FrameLabel,
  // 12 DoAction, 15 StartSound, 1 ShowFrame.
  void Tag(uint16_t code, const Bytes& body) { AppendTag(m_tags, code, body); }
  void Place(const swfwriter::Place& p) { Tag(26, PlaceObject2(p)); }
  void Remove(uint16_t depth) {
    Writer w;
    w.U16(depth);
    Tag(28, w.Take());
  }
  void Label(const std::string& name) {
    Writer w;
    w.Str(name);
    Tag(43, w.Take());
  }
  void Do(const Actions& a) { Tag(12, a.Body()); }
  // 0x20 stops the sound; 0x04 marks a loop count, written only when above 1.
  void StartSound(uint16_t id, uint16_t loops = 1, bool stop = false) {
    Writer w;
    w.U16(id);
    w.U8(static_cast<uint8_t>((stop ? 0x20 : 0) | (loops > 1 ? 0x04 : 0)));
    if (loops > 1) w.U16(loops);
    Tag(15, w.Take());
  }
  // The frame counter read by Frames() for the sprite and movie headers.
  void ShowFrame() {
    Tag(1, {});
    ++m_frames;
  }
  uint16_t Frames() const { return m_frames; }
  const Bytes& Tags() const { return m_tags; }

 private:
  Bytes m_tags;
  uint16_t m_frames = 0;
};

class Movie : public Timeline {
 public:
  Movie(int widthPixels, int heightPixels, double fps, uint8_t version = 8)
      : m_width(widthPixels), m_height(heightPixels), m_fps(fps), m_version(version) {}

  // Ids start at 1 and each definition of this movie takes the next.
  uint16_t NewId() { return m_nextId++; }
  // Tag 9 holds RGB only; the colour's alpha is ignored.
  void Background(Colour c) {
    Writer w;
    w.Rgb(c);
    Tag(9, w.Take());
  }
  uint16_t DefineShape(const Shape& s) {
    uint16_t id = NewId();
    Tag(32, s.Body(id));
    return id;
  }
  // pixels: 0xAARRGGBB rows top first (stored premultiplied, as the format wants).
  uint16_t DefineBitsLossless2(int w, int h, const std::vector<uint32_t>& pixels) {
    Bytes raw;
    for (uint32_t p : pixels) {
      uint32_t a = p >> 24;
      raw.push_back(uint8_t(a));
      raw.push_back(uint8_t(((p >> 16) & 255) * a / 255));
      raw.push_back(uint8_t(((p >> 8) & 255) * a / 255));
      raw.push_back(uint8_t((p & 255) * a / 255));
    }
    uint16_t id = NewId();
    Writer wr;
    wr.U16(id);
    wr.U8(5);
    wr.U16(uint16_t(w));
    wr.U16(uint16_t(h));
    wr.Raw(Zlib(raw));
    Tag(36, wr.Take());
    return id;
  }
  // A JPEG of the picture (opaque), with the alpha channel as DefineBitsJPEG3 when withAlpha.
  uint16_t DefineBitsJpeg(int w, int h, const std::vector<uint32_t>& pixels, bool withAlpha, int quality = 90) {
    Bytes jpeg = EncodeJpeg(w, h, pixels, quality);
    uint16_t id = NewId();
    Writer wr;
    wr.U16(id);
    if (withAlpha) {
      wr.U32(static_cast<uint32_t>(jpeg.size()));
      wr.Raw(jpeg);
      Bytes alpha;
      for (uint32_t p : pixels) alpha.push_back(uint8_t(p >> 24));
      wr.Raw(Zlib(alpha));
      Tag(35, wr.Take());
    } else {
      wr.Raw(jpeg);
      Tag(21, wr.Take());
    }
    return id;
  }
  // The same picture as DefineBits: its tables go into the movie's JPEGTables tag (one per
  // movie), the image without them into the tag. Id 0 when the JPEG has no frame header.
  uint16_t DefineBitsWithTables(int w, int h, const std::vector<uint32_t>& pixels, int quality = 90) {
    Bytes jpeg = EncodeJpeg(w, h, pixels, quality);
    // Each segment is FF, a marker and a big-endian length that counts its own two bytes. Example:
    // FF DB 00 43 at 2 moves pos to 71. The walk stops at a C0 or C2 frame header.
    size_t pos = 2;  // after the start marker: segments of marker and length up to the frame header
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF && jpeg[pos + 1] != 0xC0 && jpeg[pos + 1] != 0xC2)
      pos += 2 + ((size_t(jpeg[pos + 2]) << 8) | jpeg[pos + 3]);
    // When no frame header is found, nothing is tagged.
    if (pos + 4 > jpeg.size() || jpeg[pos] != 0xFF) return 0;
    // Tables keep everything before the frame header plus an end marker; the image gets a start
    // marker and the rest.
    Bytes tables(jpeg.begin(), jpeg.begin() + long(pos));
    tables.insert(tables.end(), {0xFF, 0xD9});
    Bytes image = {0xFF, 0xD8};
    image.insert(image.end(), jpeg.begin() + long(pos), jpeg.end());
    Tag(8, tables);
    uint16_t id = NewId();
    Writer wr;
    wr.U16(id);
    wr.Raw(image);
    Tag(6, wr.Take());
    return id;
  }
  // 16-bit mono samples at 44100 Hz, stored uncompressed little-endian.
  uint16_t DefineSound(const std::vector<int16_t>& samples) {
    uint16_t id = NewId();
    Writer w;
    w.U16(id);
    w.UB(3, 4);  // uncompressed, little-endian
    w.UB(3, 2);  // 44 kHz
    w.UB(1, 1);  // 16 bits
    w.UB(0, 1);  // mono
    w.U32(static_cast<uint32_t>(samples.size()));
    for (int16_t s : samples) w.U16(static_cast<uint16_t>(s));
    Tag(14, w.Take());
    return id;
  }
  // Id, frame count, the clip's tags and an end tag, all in tag 39; the clip's Frames() is read at
  // this call.
  uint16_t DefineSprite(const Timeline& clip) {
    uint16_t id = NewId();
    Writer w;
    w.U16(id);
    w.U16(clip.Frames());
    Bytes body = w.Take();
    body.insert(body.end(), clip.Tags().begin(), clip.Tags().end());
    AppendTag(body, 0, {});
    Tag(39, body);
    return id;
  }

  // Frame rect in twips (20 per pixel), rate in 8.8 fixed point (24 fps gives 6144), frame count,
  // tags, end tag. The length field counts the uncompressed body plus the 8 header bytes even when
  // 'C' compresses everything after them.
  Bytes Finish(bool compressed) const {
    Writer h;
    WriteRect(h, 0, m_width * 20, 0, m_height * 20);
    h.U16(static_cast<uint16_t>(std::lround(m_fps * 256.0)));
    h.U16(Frames());
    Bytes body = h.Take();
    body.insert(body.end(), Tags().begin(), Tags().end());
    AppendTag(body, 0, {});
    Bytes out = {uint8_t(compressed ? 'C' : 'F'), 'W', 'S', m_version};
    const uint32_t total = static_cast<uint32_t>(body.size() + 8);
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(total >> (8 * i)));
    Bytes payload = compressed ? Zlib(body) : body;
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
  }

  // Copies rows through the surface pitch, encodes into a buffer of 4 bytes per pixel plus 4096,
  // and cuts it to the position SDL_RWtell reports. Any failure returns empty bytes.
  static Bytes EncodeJpeg(int w, int h, const std::vector<uint32_t>& pixels, int quality) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return {};
    for (int y = 0; y < h; ++y)
      std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, pixels.data() + size_t(y) * w, size_t(w) * 4);
    Bytes out(size_t(w) * h * 4 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    int ok = rw ? IMG_SaveJPG_RW(s, rw, 0, quality) : -1;
    Sint64 size = rw ? SDL_RWtell(rw) : 0;
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(s);
    if (ok != 0 || size <= 0) return {};
    out.resize(size_t(size));
    return out;
  }

 private:
  // Stage size in pixels; Finish converts it to twips.
  int m_width, m_height;
  double m_fps;
  uint8_t m_version;
  uint16_t m_nextId = 1;
};

}  // namespace swfwriter
