/*
 * Compiles a text file of "KEY = text" lines into a binary table. The output starts with "bcol",
 * then holds each valid entry's key and text as UTF-16 records. Each line is trimmed, checked,
 * unescaped and strictly decoded from UTF-8. A bad line is skipped and recorded in errors without
 * stopping the rest, and the return value is the number of entries written, or -1 for an oversized
 * source.
 */
#include "foundation/string_source.h"

#include <cstdint>
#include <set>
#include <string>

#include "foundation/named_set.h"
#include "foundation/strman.h"

namespace lang {

namespace {

std::string_view Trim(std::string_view s) {
  // Only spaces, tabs and carriage returns are trimmed, so lines ending in CRLF lose their '\r'.
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return std::string_view();
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Strict UTF-8 to UTF-16: false on malformed input.
bool ToWide(const std::string& s, std::u16string& out) {
  out.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size();
  for (size_t i = 0; i < n;) {
    uint32_t c = p[i];
    // 9 marks an invalid lead byte. C0, C1 and F5..FF never start a valid sequence, and neither
    // does a bare continuation byte.
    size_t need = c < 0x80 ? 0 : (c >= 0xC2 && c < 0xE0) ? 1 : (c >= 0xE0 && c < 0xF0) ? 2 : (c >= 0xF0 && c < 0xF5) ? 3 : 9;
    // NUL bytes are refused, and so is a lead byte whose continuation bytes run past the end. For
    // example, "\xC3" alone fails here.
    if (need == 9 || c == 0 || i + need >= n) return false;
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07. For example, C3 A9 gives
    // 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
    uint32_t v = need == 0 ? c : (c & (0x3Fu >> need));
    for (size_t k = 1; k <= need; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      v = (v << 6) | (p[i + k] & 0x3F);
    }
    static const uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // The minimum rejects overlong forms, such as E0 80 80 decoding to 0. Surrogate code points
    // and values past U+10FFFF are also refused.
    if (v < kMin[need] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
    // Code points above the BMP become a surrogate pair. For example, U+1F600 minus 0x10000 is
    // 0xF600, which gives D83D and DE00.
    if (v >= 0x10000) {
      v -= 0x10000;
      out.push_back(char16_t(0xD800 + (v >> 10)));
      out.push_back(char16_t(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(char16_t(v));
    }
    i += need + 1;
  }
  return true;
}

bool Unescape(const std::string& text, std::u16string& out, std::string& error) {
  out.clear();
  std::string run;
  // Plain bytes collect in run and are decoded together, because one UTF-8 character spans several
  // bytes.
  auto flush = [&]() {
    std::u16string w;
    if (!ToWide(run, w)) return false;
    out += w;
    run.clear();
    return true;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      run.push_back(c);
      continue;
    }
    if (i + 1 >= text.size()) {
      error = "backslash at the end of the line";
      return false;
    }
    // Unknown escapes fail rather than pass through, so a stray backslash is reported instead of
    // being kept.
    char e = text[++i];
    if (e == 'n' || e == 't' || e == '\\' || e == '"') {
      run.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
    } else if (e == 'u') {
      // i is on the 'u', so i + 1 .. i + 4 must all exist.
      if (i + 4 >= text.size()) {
        error = "\\u needs four hex digits";
        return false;
      }
      int v = 0;
      for (int k = 1; k <= 4; ++k) {
        int h = Hex(text[i + k]);
        if (h < 0) {
          error = "\\u needs four hex digits";
          return false;
        }
        v = v * 16 + h;
      }
      // A zero unit would end the text once stored, so it is refused.
      if (v == 0) {
        error = "\\u0000 would end the text";
        return false;
      }
      // The pending bytes are decoded first so that the escaped unit lands after them, in source
      // order.
      if (!flush()) {
        error = "malformed UTF-8";
        return false;
      }
      // The escaped value is stored as one UTF-16 unit without further checks.
      out.push_back(char16_t(v));
      i += 4;
    } else {
      error = std::string("unknown escape \\") + e;
      return false;
    }
  }
  if (!flush()) {
    error = "malformed UTF-8";
    return false;
  }
  return true;
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

void PutWide(std::string& out, const std::u16string& w) {
  // Each record is a u32 count of UTF-16 units, a u32 zero, then the units, all little-endian. For
  // example, "Hi" gives 02 00 00 00 00 00 00 00 48 00 69 00.
  PutU32(out, uint32_t(w.size()));
  PutU32(out, 0);
  for (char16_t c : w) {
    out.push_back(char(c & 0xFF));
    out.push_back(char(c >> 8));
  }
}

}  // namespace

int CompileStringSource(std::string_view source, std::string& out, SourceErrors& errors) {
  // An oversized source is refused before anything is appended to out, which is added to rather
  // than cleared.
  if (source.size() > kMaxSourceBytes) return -1;
  // A UTF-8 byte-order mark is dropped so that it does not become part of the first key.
  if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
  out += "bcol";
  std::set<uint32_t> seen;
  int count = 0, lineNo = 0;
  size_t pos = 0;
  while (pos < source.size()) {
    size_t end = source.find('\n', pos);
    if (end == std::string_view::npos) end = source.size();
    const std::string_view whole = source.substr(pos, end - pos);
    const std::string_view line = Trim(whole);
    pos = end + 1;
    ++lineNo;
    // Blank and '#' lines are skipped quietly but still counted, so error line numbers match the
    // file, counting from 1.
    if (line.empty() || line[0] == '#') continue;
    auto fail = [&](const std::string& what) {
      // Only the first kListedSourceErrors errors are kept with their lines, while total counts
      // every one.
      if (errors.listed.size() < kListedSourceErrors) errors.listed.push_back({lineNo, what});
      ++errors.total;
    };
    // The limit applies to the untrimmed line, so surrounding spaces count toward it.
    if (whole.size() > kMaxSourceLineBytes) {
      fail("longer than " + std::to_string(kMaxSourceLineBytes) + " bytes");
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      fail("expected KEY = text");
      continue;
    }
    const std::string key(Trim(line.substr(0, eq)));
    std::string text(Trim(line.substr(eq + 1)));
    if (key.empty() || key.find_first_of(" \t") != std::string::npos) {
      fail("bad key '" + key + "'");
      continue;
    }
    // Only one outer pair of quotes is removed. A lone quote (size 1) and quotes inside the text
    // are kept.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    std::u16string wkey, wtext;
    std::string error;
    if (!ToWide(key, wkey)) {
      fail("malformed UTF-8 in key");
      continue;
    }
    if (!Unescape(text, wtext, error)) {
      fail(error);
      continue;
    }
    if (wtext.empty()) {
      fail("empty text for " + key);
      continue;
    }
    // The limits count UTF-16 units, so a character above U+FFFF counts twice.
    if (wkey.size() > StrMan::kMaxUnits || wtext.size() > StrMan::kMaxUnits) {
      fail("longer than 1023 characters");
      continue;
    }
    // Keys are compared by HashName(key, true). The first line with a given hash is kept, and any
    // later key with the same hash is reported as a duplicate.
    if (!seen.insert(HashName(key, true)).second) {
      fail("duplicate key " + key);
      continue;
    }
    PutWide(out, wkey);
    PutWide(out, wtext);
    ++count;
  }
  return count;
}

}  // namespace lang
