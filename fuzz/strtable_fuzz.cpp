// Feeds arbitrary bytes to the language file reader, the text source compiler and the text
// conversions.
#include <cstdint>
#include <string>

#include "foundation/log.h"
#include "foundation/string_source.h"
#include "foundation/strman.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Debugger output is turned off once, on the first input.
  static bool quiet = [] {
    util::Log::GetInstance().SetDebuggerOutput(false);
    return true;
  }();
  (void)quiet;
  auto& table = lang::StrMan::GetInstance();
  table.LoadFromMemory(data, size, "fuzz.bin");
  // Converts the text of every loaded entry, skipping null entries.
  for (const auto& kv : table) {
    if (kv.second) lang::WideToUtf8(kv.second->text);
  }
  table.GetString("YES");
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string compiled;
  lang::SourceErrors errors;
  // A non-negative result must list at most kListedSourceErrors errors and count no fewer in total
  // than it lists.
  if (lang::CompileStringSource(text, compiled, errors) >= 0 &&
      (errors.listed.size() > lang::kListedSourceErrors || size_t(errors.total) < errors.listed.size()))
    __builtin_trap();
  std::u16string wide = lang::Utf8ToWide(text);
  lang::WideToUtf8(wide);
  // Little-endian byte pairs; an odd last byte is dropped, so size 5 gives 2 units.
  std::u16string raw(size / 2, u'\0');
  for (size_t i = 0; i + 1 < size; i += 2) raw[i / 2] = char16_t(data[i] | (data[i + 1] << 8));
  lang::WideToUtf8(raw);
  // A template of 16 bytes with two parameters.
  lang::GetTextWithParams(text.substr(0, 16), {text.substr(0, 8), text});
  return 0;
}
