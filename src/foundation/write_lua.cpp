/*
 * Emits Lua data text either straight to a file (Open) or into a memory buffer that Commit writes
 * over the target in one step (OpenAtomic). Every writer goes through Raw, which picks the
 * destination from m_bAtomic, and starts its lines with Indent, whose width follows m_depth as
 * BeginTable and EndTable nest. Callers open once, write, then call Commit or Close; every writer
 * does nothing while nothing is open.
 */
#include "foundation/write_lua.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>

#include "foundation/log.h"
#include "foundation/strman.h"

namespace {

constexpr int kPieceSize = 1024;  // one formatted piece: at most 1023 characters

// "%f" in the C locale whatever the process locale is.
std::string FormatFloat(float v) {
  char buf[64];
  // Fixed notation with six decimals, so 1.5f gives "1.500000"; to_chars never consults the
  // locale, so the decimal point is always '.'.
  auto r = std::to_chars(buf, buf + sizeof(buf), static_cast<double>(v), std::chars_format::fixed, 6);
  // On a conversion error the field still gets a valid Lua number.
  if (r.ec != std::errc()) return "0.000000";
  return std::string(buf, r.ptr);
}

}  // namespace

WriteLua::WriteLua() = default;
WriteLua::~WriteLua() = default;

bool WriteLua::Open(const std::string& path) {
  // A second Open is refused rather than replacing the current file.
  if (m_pFile) {
    LOG_WARNING << "WriteLua file already open: unable to open at " << path;
    return false;
  }
  m_pFile = std::make_unique<util::FileIO>();
  if (!m_pFile->Open(path, util::FILE_WRITE | util::FILE_TEXT)) {
    LOG_WARNING << "Unable to open WriteLua file at " << path;
    return false;
  }
  return true;
}

bool WriteLua::OpenAtomic(const std::string& path) {
  if (IsOpen()) {
    LOG_WARNING << "WriteLua file already open: unable to open at " << path;
    return false;
  }
  // Atomic mode needs no file handle: IsOpen reports true from this flag alone, and the depth
  // starts again at zero.
  m_bAtomic = true;
  m_AtomicPath = path;
  m_Buffer.clear();
  m_depth = 0;
  return true;
}

bool WriteLua::Commit() {
  if (!m_bAtomic) {
    // In direct mode the text has already been written piece by piece, so the result only says
    // whether a file was open.
    const bool open = IsOpen();
    Close();
    return open;
  }
  const bool written = util::WriteFileAtomic(m_AtomicPath, m_Buffer);
  if (!written) LOG_WARNING << "Unable to open WriteLua file at " << m_AtomicPath;
  // Close runs whether or not the write succeeded, so a failed commit also discards the collected
  // text.
  Close();
  return written;
}

void WriteLua::Close() {
  m_pFile.reset();
  m_bAtomic = false;
  m_AtomicPath.clear();
  m_Buffer.clear();
}

bool WriteLua::IsOpen() const { return m_bAtomic || (m_pFile && m_pFile->IsOpen()); }

void WriteLua::Raw(std::string_view text) {
  // Empty text never reaches the file or the buffer.
  if (!IsOpen() || text.empty()) return;
  if (m_bAtomic) {
    m_Buffer.append(text);
    return;
  }
  m_pFile->Write(text.data(), static_cast<uint32_t>(text.size()));
}

// Three spaces per level: depth 2 gives six spaces.
std::string WriteLua::Indent() const { return std::string(static_cast<size_t>(m_depth) * 3, ' '); }

void WriteLua::Print(const char* format, ...) {
  if (!IsOpen()) return;
  char buf[kPieceSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof(buf), format, args);
  va_end(args);
  Raw(buf);
}

void WriteLua::PrintIndented(const char* format, ...) {
  if (!IsOpen()) return;
  char buf[kPieceSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof(buf), format, args);
  va_end(args);
  Raw(Indent() + buf + "\n");
}

void WriteLua::BeginTable(const std::string& name) {
  if (!IsOpen()) return;
  // A named table gets its own "name = " line; an empty name writes only the brace, as for an
  // array element.
  if (!name.empty()) Raw(Indent() + name + " = \n");
  Raw(Indent() + "{ \n");
  // Raised after the brace, so the brace sits at the outer level and the members one level deeper.
  ++m_depth;
}

void WriteLua::EndTable(bool inner) {
  if (!IsOpen()) return;
  // Lowered before Indent, so the closing brace lines up with its opening one (depth 2 becomes 1,
  // three spaces). Depth never drops below zero, so an extra EndTable still writes a brace at the
  // left edge. Inner tables end with a comma; others with a blank line.
  if (m_depth > 0) --m_depth;
  Raw(Indent() + (inner ? "}, \n" : "}\n\n"));
}

// Both quotes are escaped and a backslash becomes "/" (paths are stored with forward
// slashes); line breaks and other control characters are escaped so the text reads back.
std::string WriteLua::Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\'') {
      out += "\\'";
    } else if (c == '\\') {
      out += '/';
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 32 || c == 127) {
      char buf[8];
      std::snprintf(buf, sizeof(buf), "\\%03u", c);
      out += buf;
    } else {
      // Bytes of 128 and above pass unchanged, so UTF-8 text stays intact.
      out += ch;
    }
  }
  return out;
}

void WriteLua::WriteString(const std::string& key, std::string_view text) {
  if (!IsOpen()) return;
  // Key Path with text a\b"c gives the line: Path = "a/b\"c",
  Raw(Indent() + key + " = \"" + Escape(text) + "\",\n");
}

void WriteLua::WriteWString(const std::string& key, std::u16string_view text) {
  if (!IsOpen()) return;
  // The UTF-16 text is converted to UTF-8 and then escaped like any other string.
  WriteString(key, lang::WideToUtf8(text));
}

void WriteLua::WriteInt(const std::string& key, int32_t value) {
  if (!IsOpen()) return;
  Raw(Indent() + key + " = " + std::to_string(value) + ",\n");
}

void WriteLua::WriteFloat(const std::string& key, float value) {
  if (!IsOpen()) return;
  Raw(Indent() + key + " = " + FormatFloat(value) + ",\n");
}

void WriteLua::WriteVec2(const std::string& key, const math::Vec2& v) {
  if (!IsOpen()) return;
  Raw(Indent() + key + " = { " + FormatFloat(v.x) + ", " + FormatFloat(v.y) + " },\n");
}

void WriteLua::WriteVec4(const std::string& key, const math::Vec4& v) {
  if (!IsOpen()) return;
  Raw(Indent() + key + " = { " + FormatFloat(v.x) + ", " + FormatFloat(v.y) + ", " + FormatFloat(v.z) + ", " +
      FormatFloat(v.w) + " },\n");
}
