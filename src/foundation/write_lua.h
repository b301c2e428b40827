#pragma once
// Writes Lua data files (panels, effects, scenes, layouts) in the engine's fixed layout.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/file_io.h"
#include "foundation/math.h"

class WriteLua {
 public:
  WriteLua();
  ~WriteLua();
  WriteLua(const WriteLua&) = delete;
  WriteLua& operator=(const WriteLua&) = delete;

  bool Open(const std::string& path);
  // Collects the text and writes it only at Commit, all at once: the file is either the old
  // one or the whole new one.
  bool OpenAtomic(const std::string& path);
  // Atomic mode: writes the collected text over the file; false (old file kept, logged) on any
  // failure. Direct mode: closes the file.
  bool Commit();
  // Direct mode: closes the file; atomic mode: drops what was collected.
  void Close();
  bool IsOpen() const;

  // printf-formatted text (at most 1023 characters), written unchanged.
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The indentation, the formatted text and a newline.
  void PrintIndented(const char* format, ...) __attribute__((format(printf, 2, 3)));

  void BeginTable(const std::string& name);
  void EndTable(bool inner);

  void WriteString(const std::string& key, std::string_view text);
  void WriteWString(const std::string& key, std::u16string_view text);
  void WriteInt(const std::string& key, int32_t value);
  void WriteFloat(const std::string& key, float value);
  void WriteVec2(const std::string& key, const math::Vec2& v);
  void WriteVec4(const std::string& key, const math::Vec4& v);

  int32_t GetDepth() const { return m_depth; }
  // A text as it appears between double or single quotes.
  static std::string Escape(std::string_view text);

 private:
  void Raw(std::string_view text);
  std::string Indent() const;

  std::unique_ptr<util::FileIO> m_pFile;
  int32_t m_depth = 0;
  bool m_bAtomic = false;
  std::string m_AtomicPath;
  std::string m_Buffer;
};
