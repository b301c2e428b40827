// strcomp: builds a language file (".bin") from a UTF-8 text source.
//
//   strcomp SOURCE.txt OUTPUT.bin
//
// Source format, one entry per line:
//   # a comment (lines whose first non-blank character is '#'); blank lines are ignored
//   KEY = text
// The key is everything before the first '=', without surrounding blanks; it must not be
// empty or contain blanks. The text is everything after it, without surrounding blanks;
// put it in double quotes to keep blanks at its ends. Escapes in the text: \n new line,
// \t tab, \\ backslash, \" quote, \uXXXX any UTF-16 unit (hex). Keys are unique ignoring
// case; texts must not be empty; keys and texts hold at most 1023 UTF-16 units.
//
// Output: the bytes "bcol", then for each entry in source order: u32 key length (UTF-16
// units), u32 0, the key in UTF-16, u32 text length, u32 0, the text in UTF-16; little-endian.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/string_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: strcomp SOURCE.txt OUTPUT.bin\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "strcomp: can't read %s\n", argv[1]);
    return 1;
  }
  std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  std::string out;
  lang::SourceErrors errors;
  const int count = lang::CompileStringSource(source, out, errors);
  if (count < 0) {
    std::fprintf(stderr, "%s: larger than %zu bytes\n", argv[1], lang::kMaxSourceBytes);
    return 1;
  }
  for (const lang::SourceError& e : errors.listed) std::fprintf(stderr, "%s:%d: %s\n", argv[1], e.line, e.what.c_str());
  if (size_t(errors.total) > errors.listed.size())
    std::fprintf(stderr, "%s: %zu more lines in error\n", argv[1], size_t(errors.total) - errors.listed.size());
  if (errors.total > 0) return 1;
  std::ofstream o(argv[2], std::ios::binary | std::ios::trunc);
  o.write(out.data(), std::streamsize(out.size()));
  if (!o) {
    std::fprintf(stderr, "strcomp: can't write %s\n", argv[2]);
    return 1;
  }
  std::printf("strcomp: %d strings -> %s\n", count, argv[2]);
  return 0;
}
