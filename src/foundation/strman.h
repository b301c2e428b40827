#pragma once
// The string table of the current language, and the small text helpers of the interface.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/named_set.h"

namespace lang {

struct StrEntry {
  std::u16string text;
};

// Language file: "bcol", then records (u32 key length, u32 unused, UTF-16 key,
// u32 text length, u32 unused, UTF-16 text) to the end of the file.
class StrMan : public num::NamedSet<StrEntry*> {
 public:
  static constexpr uint32_t kMagic = 0x6C6F6362u;  // the bytes "bcol"
  static constexpr uint32_t kMaxUnits = 1023;

  static StrMan& GetInstance();
  StrMan() = default;

  // Replaces the table by the file's contents (read through vfs::FileSystem). A missing "x.bin"
  // is compiled from its text source "x.txt" when that is there.
  bool Load(const std::string& fileName);
  // Replaces the table by the contents of a language file held in memory.
  bool LoadFromMemory(const uint8_t* data, size_t size, const std::string& fileName);
  // The text of the key; a shared empty text for an empty or unknown key.
  const std::u16string& GetString(std::string_view key) const;
  const std::u16string& GetStringW(std::u16string_view key) const;

 private:
  static std::string SourceOf(const std::string& fileName);
  bool LoadSource(const std::string& source, const std::string& fileName);
};

// Conversions limited to 1023 units / bytes, as the table's buffers are.
std::u16string Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::u16string_view text);
// The same without the limit (it still ends at a zero unit).
std::string WideToUtf8Unlimited(std::u16string_view text);

// The ASCII letters lower-cased; every other byte as it is.
std::string ToLowerAscii(std::string_view text);
// Equal but for the case of ASCII letters.
bool EqualNoCase(std::string_view a, std::string_view b);

// "%d", or grouped by three with "," (-1234567 -> "-1,234,567").
std::string FormatNumber(int32_t value, bool grouped);
// A separator of 0 or a group size of 0 gives no separators.
std::string FormatGroupedNumber(int32_t groupSize, char separator, int32_t value);
// "%2i:%2i", or "%2i:0%i" below ten seconds: 65.9 -> " 1:05".
std::string FormatMinutesSeconds(float seconds);
// "%d:%.2d:%.2d": 3725 -> "1:02:05".
std::string FormatHoursMinutesSeconds(int32_t seconds);
// The text of the key with each "%PARAM%" replaced by the next parameter, in order;
// the key itself (wide) when it has no text.
std::u16string GetTextWithParams(std::string_view key, const std::vector<std::string>& params);

}  // namespace lang
