/*
 * Holds the current language's strings in a hashed set and reads them from the binary language
 * format. Load reads the file through the virtual file system, or compiles a missing ".bin" in
 * memory from the ".txt" beside it. Both paths end in LoadFromMemory, which clears the set and
 * adds one entry per record, keyed by the hash of the key's UTF-8 form. Wide keys are converted to
 * UTF-8 before lookup, so both getters find the same entries. The conversion helpers cap their
 * results at 1023 units or bytes and stop at a zero unit.
 */
#include "foundation/strman.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "foundation/little_endian.h"
#include "foundation/log.h"
#include "foundation/string_source.h"
#include "foundation/vfs.h"

namespace lang {

namespace {

// The shared empty text that every failed lookup returns by reference; being static, the reference
// stays valid for the program's life.
const std::u16string kEmpty;

// Reads one length-prefixed UTF-16 field at pos. False when the field does not fit in the file.
bool ReadField(const uint8_t* data, size_t size, size_t& pos, std::u16string& out, bool& truncated) {
  out.clear();
  truncated = false;
  // A field is a u32 unit count, a skipped u32, then the units; fewer than 8 bytes left means the
  // header itself is cut. Callers keep pos <= size, so the subtraction cannot wrap.
  if (size - pos < 8) return false;
  uint32_t units = util::GetLE32(data + pos);
  pos += 8;  // the length and the word after it
  // Dividing the room left instead of doubling units keeps the test from overflowing: with 10
  // bytes left, a count of 6 is refused because 6 > 5.
  if (units > (size - pos) / 2) return false;
  // Only the first 1023 units are kept, but pos still moves past all of them, so the next record
  // is found: a count of 1500 keeps 1023, sets truncated and advances pos by 3000.
  uint32_t kept = units > StrMan::kMaxUnits ? StrMan::kMaxUnits : units;
  truncated = kept != units;
  out.reserve(kept);
  for (uint32_t i = 0; i < kept; ++i) {
    char16_t c = char16_t(util::GetLE16(data + pos + 2 * i));
    if (c == 0) break;  // the text ends at its first zero unit
    out.push_back(c);
  }
  pos += size_t(units) * 2;
  return true;
}

}  // namespace

StrMan& StrMan::GetInstance() {
  static StrMan instance;
  return instance;
}

bool StrMan::Load(const std::string& fileName) {
  // Emptied first, so a failed load leaves no table from an earlier language.
  Clear();
  vfs::FileSystem& fs = vfs::FileSystem::GetInstance();
  const std::string source = SourceOf(fileName);
  // The source is used only when the compiled file is absent from both the archives and the disk
  // and the ".txt" exists; otherwise the compiled file is loaded as usual.
  if (!source.empty() && !fs.FileExists(fileName) && fs.FileExists(source)) return LoadSource(source, fileName);
  vfs::MemoryFile file;
  if (!fs.Load(fileName, file)) {
    LOG_ERROR << "Unable to load Language file " << fileName << "!";
    return false;
  }
  return LoadFromMemory(file.GetData(), file.GetSize(), fileName);
}

// A data folder that was not built holds the tables' text sources only: "x.bin" is read from
// "x.txt" beside it.
std::string StrMan::SourceOf(const std::string& fileName) {
  // Example: "lang/en.bin" gives "lang/en.txt", while "en.txt" or a bare ".bin" gives an empty
  // name, which Load takes as no source.
  constexpr std::string_view kCompiled = ".bin";
  if (fileName.size() <= kCompiled.size() || fileName.compare(fileName.size() - kCompiled.size(), kCompiled.size(), kCompiled) != 0)
    return std::string();
  return fileName.substr(0, fileName.size() - kCompiled.size()) + ".txt";
}

bool StrMan::LoadSource(const std::string& source, const std::string& fileName) {
  vfs::MemoryFile file;
  // A loose source past the bound is refused before it is read, with its one line.
  if (!vfs::FileSystem::GetInstance().Load(source, file, kMaxSourceBytes)) return false;
  std::string table;
  SourceErrors errors;
  // The compiled table is built in a local string; a negative count means the source was over
  // kMaxSourceBytes.
  if (CompileStringSource(file.AsStringView(), table, errors) < 0) {
    LOG_ERROR << "Language source " << source << " is larger than " << static_cast<unsigned long>(kMaxSourceBytes)
              << " bytes and is not read";
    return false;
  }
  // Lines in error are only reported. At most kListedSourceErrors are named and the rest are
  // summed, so a total of 25 with 20 listed logs "5 more".
  for (const SourceError& e : errors.listed) LOG_ERROR << source << ":" << e.line << ": " << e.what << " (the line is left out)";
  if (const size_t more = size_t(errors.total) - errors.listed.size())
    LOG_ERROR << source << ": " << static_cast<unsigned long>(more) << " more lines in error are left out";
  LOG_COMMENT << "Language file " << fileName << " is not there: read from its source " << source;
  // The compiled bytes go through the same reader as a file, so a source and its compiled file
  // fill the table alike.
  return LoadFromMemory(reinterpret_cast<const uint8_t*>(table.data()), table.size(), fileName);
}

bool StrMan::LoadFromMemory(const uint8_t* data, size_t size, const std::string& fileName) {
  Clear();
  // A buffer under 4 bytes, or one whose first little-endian word is not kMagic, is refused and
  // leaves the table empty.
  if (size < 4 || util::GetLE32(data) != kMagic) {
    LOG_ERROR << "Unable to load Language file " << fileName << "!";
    return false;
  }
  size_t pos = 4;
  std::u16string key, text;
  // Each pass reads one key field, then one text field; the loop ends when pos lands exactly on
  // size, or at the first damaged record.
  while (pos < size) {
    size_t start = pos;
    bool keyCut = false, textCut = false;
    if (!ReadField(data, size, pos, key, keyCut) || !ReadField(data, size, pos, text, textCut)) {
      // Entries read before the damage are kept, and the load still returns true.
      LOG_ERROR << "Language file " << fileName << " is damaged at byte " << static_cast<unsigned long>(start)
                << ", the rest is ignored";
      break;
    }
    if (keyCut || textCut)
      LOG_WARNING << "Language file " << fileName << ": record at byte " << static_cast<unsigned long>(start)
                  << " is longer than 1023 characters and was cut";
    // Records with an empty key or text, including ones whose first unit is zero, add nothing.
    if (key.empty() || text.empty()) continue;
    // Entries are stored by the hash of the key's UTF-8 form, the same form GetString looks up.
    uint32_t h = Hash(WideToUtf8(key));
    if (FindHash(h)) continue;  // the first occurrence of a key wins
    AddHash(h, new StrEntry{text});
  }
  return true;
}

const std::u16string& StrMan::GetString(std::string_view key) const {
  if (key.empty()) return kEmpty;
  StrEntry* e = Find(key);
  return e ? e->text : kEmpty;
}

const std::u16string& StrMan::GetStringW(std::u16string_view key) const {
  if (key.empty()) return kEmpty;
  // The wide key is converted with the 1023-byte limit, so a longer key is looked up by its cut
  // form.
  return GetString(WideToUtf8(key));
}

// ---------------------------------------------------------------------------

std::u16string Utf8ToWide(std::string_view text) {
  std::u16string out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size(), i = 0;
  while (i < n) {
    uint32_t c = s[i];
    size_t len = 1;
    // Any byte that starts no valid sequence (0x80..0xC1 or 0xF5..0xFF) yields U+FFFD and is
    // consumed alone.
    uint32_t cp = 0xFFFD;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c <= 0xF4) {
      // need counts continuation bytes: 0xC2..0xDF take 1, 0xE0..0xEF take 2 and 0xF0..0xF4 take
      // 3; the mask keeps the lead's payload bits, 0x1F, 0x0F or 0x07.
      size_t need = c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
      uint32_t v = c & (0x3F >> need);
      size_t k = 1;
      // Example: "é" is C3 A9. v starts at 0x03, becomes (0x03 << 6) | 0x29 = 0xE9, and k ends at
      // 2 = need + 1.
      for (; k <= need && i + k < n && (s[i + k] & 0xC0) == 0x80; ++k) v = (v << 6) | (s[i + k] & 0x3F);
      if (k == need + 1) {
        static const uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // A complete sequence that is overlong, a surrogate or past U+10FFFF still consumes all
        // its bytes but gives U+FFFD; E0 80 80 decodes to 0, which is below the minimum 0x800.
        if (v >= kMin[need] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) cp = v;
        len = need + 1;
      } else {
        len = k;  // a cut sequence becomes one replacement character
      }
    }
    i += len;
    // Only a literal zero byte can give 0 here, since every multi-byte result is at least 0x80 or
    // U+FFFD.
    if (cp == 0) break;  // the result ends at its first zero unit
    if (cp >= 0x10000) {
      // A character above U+FFFF needs a surrogate pair, and the result ends rather than splitting
      // the pair when only one unit is left. Example: U+1F600 becomes D83D DE00.
      if (out.size() + 2 > StrMan::kMaxUnits) break;
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      if (out.size() + 1 > StrMan::kMaxUnits) break;
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

namespace {

// Up to the first zero unit; an unpaired surrogate becomes U+FFFD. Ends before a character
// that would take the result past maxBytes.
std::string EncodeUtf8(std::u16string_view text, size_t maxBytes) {
  std::string out;
  size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t cp = text[i];
    if (cp == 0) break;
    // A high surrogate followed by a low one is combined: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600, encoded in 4 bytes.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    char buf[4];
    size_t len;
    if (cp < 0x80) {
      buf[0] = char(cp);
      len = 1;
    } else if (cp < 0x800) {
      buf[0] = char(0xC0 | (cp >> 6));
      buf[1] = char(0x80 | (cp & 0x3F));
      len = 2;
    } else if (cp < 0x10000) {
      buf[0] = char(0xE0 | (cp >> 12));
      buf[1] = char(0x80 | ((cp >> 6) & 0x3F));
      buf[2] = char(0x80 | (cp & 0x3F));
      len = 3;
    } else {
      buf[0] = char(0xF0 | (cp >> 18));
      buf[1] = char(0x80 | ((cp >> 12) & 0x3F));
      buf[2] = char(0x80 | ((cp >> 6) & 0x3F));
      buf[3] = char(0x80 | (cp & 0x3F));
      len = 4;
    }
    // Only whole characters are written, so the result never ends inside a sequence and can fall
    // up to 3 bytes short of maxBytes.
    if (out.size() + len > maxBytes) break;
    out.append(buf, len);
  }
  return out;
}

}  // namespace

std::string WideToUtf8(std::u16string_view text) {
  // Texts over 1024 units are cut to 1014 before encoding; the 1023-byte bound below limits the
  // result in every case.
  if (text.size() > 1024) text = text.substr(0, 1014);
  return EncodeUtf8(text, 1023);
}

// With SIZE_MAX as the bound, only a zero unit ends the result.
std::string WideToUtf8Unlimited(std::u16string_view text) { return EncodeUtf8(text, SIZE_MAX); }

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  // Bytes outside A..Z, including every byte of a multi-byte UTF-8 sequence, must match exactly.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string FormatNumber(int32_t value, bool grouped) {
  if (grouped) return FormatGroupedNumber(3, ',', value);
  // 16 bytes hold the longest int32 text, "-2147483648", with its terminator.
  char buf[16];
  std::snprintf(buf, sizeof(buf), "%d", value);
  return buf;
}

std::string FormatGroupedNumber(int32_t groupSize, char separator, int32_t value) {
  // The value is widened to 64 bits before negating, so -2147483648 gets a magnitude without
  // overflow.
  uint64_t v = value < 0 ? uint64_t(-int64_t(value)) : uint64_t(value);
  std::string digits;  // from the right
  int32_t inGroup = 0;
  // Digits are pushed lowest first, with a separator before each new group, and then reversed:
  // 1234567 builds "765,432,1" and returns "1,234,567". The do-while gives "0" for zero.
  do {
    if (separator != 0 && groupSize > 0 && inGroup == groupSize) {
      digits.push_back(separator);
      inGroup = 0;
    }
    digits.push_back(char('0' + v % 10));
    ++inGroup;
    v /= 10;
  } while (v);
  if (value < 0) digits.push_back('-');
  return std::string(digits.rbegin(), digits.rend());
}

std::string FormatMinutesSeconds(float seconds) {
  int total = static_cast<int>(seconds);
  int minutes = total / 60, secs = total % 60;
  char buf[32];
  if (secs < 10)
    std::snprintf(buf, sizeof(buf), "%2i:0%i", minutes, secs);
  else
    std::snprintf(buf, sizeof(buf), "%2i:%2i", minutes, secs);
  return buf;
}

std::string FormatHoursMinutesSeconds(int32_t seconds) {
  char buf[48];
  std::snprintf(buf, sizeof(buf), "%d:%.2d:%.2d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
  return buf;
}

std::u16string GetTextWithParams(std::string_view key, const std::vector<std::string>& params) {
  // The found text is a reference into the table, so it is copied before the placeholders are
  // replaced.
  const std::u16string& found = StrMan::GetInstance().GetString(key);
  // An unknown or empty key is shown as the key itself, with no parameters filled in.
  if (found.empty()) return Utf8ToWide(key);
  std::u16string text = found;
  static const std::u16string kPlaceholder = u"%PARAM%";
  // Each parameter replaces the first "%PARAM%" still in the text, searched from the start, so a
  // parameter that holds "%PARAM%" is filled by the next one. Extra parameters are ignored.
  for (const std::string& param : params) {
    std::u16string wide = Utf8ToWide(param);
    // An empty parameter, or one that starts with a zero, stops the filling, and every placeholder
    // still in the text stays as it is.
    if (wide.empty()) break;
    size_t at = text.find(kPlaceholder);
    if (at == std::u16string::npos) break;
    text.replace(at, kPlaceholder.size(), wide);
  }
  return text;
}

}  // namespace lang
