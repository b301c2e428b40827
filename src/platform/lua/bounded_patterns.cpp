#include "platform/lua/bounded_patterns.h"

#include <lua.hpp>

#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/lua/lua_loader.h"

namespace lua {

namespace {

constexpr int kMaxCaptures = 32;
// How deeply one match may recurse: every quantifier and capture takes a level of C stack.
constexpr int kMaxMatchDepth = 200;
constexpr ptrdiff_t kOpenCapture = -1;
constexpr ptrdiff_t kPositionCapture = -2;
constexpr char kEscape = '%';
// A mask: the watchdog is asked once in this many steps (plus one).
constexpr unsigned kStepsBetweenTimeChecks = 0xFFFF;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool IsAlpha(unsigned char c) { return IsUpper(c) || IsLower(c); }
bool IsAlnum(unsigned char c) { return IsAlpha(c) || IsDigit(c); }
bool IsGraph(unsigned char c) { return c > 32 && c < 127; }

// The classes of the C locale, as LuaJIT has them: ASCII only.
bool InClass(unsigned char c, unsigned char cls) {
  bool in;
  switch (IsUpper(cls) ? cls + 32 : cls) {
    case 'a': in = IsAlpha(c); break;
    case 'c': in = c < 32 || c == 127; break;
    case 'd': in = IsDigit(c); break;
    case 'g': in = IsGraph(c); break;
    case 'l': in = IsLower(c); break;
    case 'p': in = IsGraph(c) && !IsAlnum(c); break;
    case 's': in = c == ' ' || (c >= '\t' && c <= '\r'); break;
    case 'u': in = IsUpper(c); break;
    case 'w': in = IsAlnum(c); break;
    case 'x': in = IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); break;
    case 'z': in = c == 0; break;
    default: return cls == c;
  }
  return IsUpper(cls) ? !in : in;
}

// A set "[...]" from its "[" to its closing "]".
bool InSet(unsigned char c, const char* p, const char* close) {
  bool listed = true;  // what finding c among the set's items means
  ++p;
  if (*p == '^') {
    listed = false;
    ++p;
  }
  for (; p < close; ++p) {
    if (*p == kEscape) {
      ++p;
      if (InClass(c, static_cast<unsigned char>(*p))) return listed;
    } else if (p + 2 < close && p[1] == '-') {
      if (static_cast<unsigned char>(p[0]) <= c && c <= static_cast<unsigned char>(p[2])) return listed;
      p += 2;
    } else if (static_cast<unsigned char>(*p) == c) {
      return listed;
    }
  }
  return !listed;
}

// One pattern over one subject. Every function that can fail raises a Lua error; nothing here
// needs destroying when it unwinds.
class Matcher {
 public:
  Matcher(lua_State* L, const char* s, size_t sn, const char* p, size_t pn)
      : m_L(L), m_src(s), m_srcEnd(s + sn), m_patEnd(p + pn) {}

  // The end of a match of the pattern from p at s, or null; captures and the step count start
  // afresh.
  const char* MatchAt(const char* s, const char* p) {
    m_level = 0;
    m_depth = 0;
    m_steps = 0;
    return Match(s, p);
  }

  // Capture i of the last match (the whole match s..e when the pattern has none).
  void PushCapture(int i, const char* s, const char* e) {
    if (i >= m_level) {
      if (i != 0) luaL_error(m_L, "invalid capture index");
      lua_pushlstring(m_L, s, static_cast<size_t>(e - s));
      return;
    }
    const ptrdiff_t len = m_capture[i].len;
    if (len == kOpenCapture) luaL_error(m_L, "unfinished capture");
    if (len == kPositionCapture)
      lua_pushinteger(m_L, m_capture[i].init - m_src + 1);
    else
      lua_pushlstring(m_L, m_capture[i].init, static_cast<size_t>(len));
  }

  // Every capture, or the whole match when there is none and s is given.
  int PushCaptures(const char* s, const char* e) {
    const int n = m_level == 0 && s ? 1 : m_level;
    luaL_checkstack(m_L, n, "too many captures");
    for (int i = 0; i < n; ++i) PushCapture(i, s, e);
    return n;
  }

  lua_State* State() const { return m_L; }

 private:
  // One step of an attempt; the steps of all attempts together answer to the watchdog.
  void Step() {
    if (++m_steps > kMaxPatternSteps) luaL_error(m_L, "pattern too complex (more than %d steps)", kMaxPatternSteps);
    if ((++m_allSteps & kStepsBetweenTimeChecks) == 0) CheckScriptTime(m_L);
  }

  const char* Match(const char* s, const char* p) {
    if (++m_depth > kMaxMatchDepth) luaL_error(m_L, "pattern too complex");
    const char* end = MatchItems(s, p);
    --m_depth;
    return end;
  }

  // Single items are matched in this loop; quantifiers and captures recurse.
  const char* MatchItems(const char* s, const char* p) {
    for (;;) {
      Step();
      if (p == m_patEnd) return s;
      if (*p == '(') {
        if (p + 1 < m_patEnd && p[1] == ')') return OpenCapture(s, p + 2, kPositionCapture);
        return OpenCapture(s, p + 1, kOpenCapture);
      }
      if (*p == ')') return CloseCapture(s, p + 1);
      if (*p == '$' && p + 1 == m_patEnd) return s == m_srcEnd ? s : nullptr;
      if (*p == kEscape && p + 1 < m_patEnd) {
        const char kind = p[1];
        if (kind == 'b') {
          s = Balanced(s, p + 2);
          if (!s) return nullptr;
          p += 4;
          continue;
        }
        if (kind == 'f') {
          p += 2;
          if (p == m_patEnd || *p != '[') luaL_error(m_L, "missing '[' after '%%f' in pattern");
          const char* next = ItemEnd(p);
          const unsigned char before = s == m_src ? 0 : static_cast<unsigned char>(s[-1]);
          const unsigned char at = s < m_srcEnd ? static_cast<unsigned char>(*s) : 0;
          if (InSet(before, p, next - 1) || !InSet(at, p, next - 1)) return nullptr;
          p = next;
          continue;
        }
        if (IsDigit(static_cast<unsigned char>(kind))) {
          s = SameAsCapture(s, kind);
          if (!s) return nullptr;
          p += 2;
          continue;
        }
      }
      const char* next = ItemEnd(p);
      const bool one = s < m_srcEnd && MatchOne(static_cast<unsigned char>(*s), p, next);
      if (next < m_patEnd) {
        switch (*next) {
          case '?':
            if (one)
              if (const char* end = Match(s + 1, next + 1)) return end;
            p = next + 1;
            continue;
          case '*':
            return Longest(s, p, next);
          case '+':
            return one ? Longest(s + 1, p, next) : nullptr;
          case '-':
            return Shortest(s, p, next);
          default:
            break;
        }
      }
      if (!one) return nullptr;
      ++s;
      p = next;
    }
  }

  // Past the single item at p: a character, a %-class or a set.
  const char* ItemEnd(const char* p) {
    const char c = *p++;
    if (c == kEscape) {
      if (p >= m_patEnd) luaL_error(m_L, "malformed pattern (ends with '%%')");
      return p + 1;
    }
    if (c == '[') {
      if (p < m_patEnd && *p == '^') ++p;
      // The first character of a set belongs to it, even a "]".
      do {
        if (p >= m_patEnd) luaL_error(m_L, "malformed pattern (missing ']')");
        if (*p++ == kEscape && p < m_patEnd) ++p;
      } while (p >= m_patEnd || *p != ']');
      return p + 1;
    }
    return p;
  }

  bool MatchOne(unsigned char c, const char* p, const char* next) const {
    switch (*p) {
      case '.': return true;
      case kEscape: return InClass(c, static_cast<unsigned char>(p[1]));
      case '[': return InSet(c, p, next - 1);
      default: return static_cast<unsigned char>(*p) == c;
    }
  }

  // Item p..next repeated as often as it matches, then fewer until the rest matches.
  const char* Longest(const char* s, const char* p, const char* next) {
    ptrdiff_t n = 0;
    while (s + n < m_srcEnd && MatchOne(static_cast<unsigned char>(s[n]), p, next)) {
      Step();
      ++n;
    }
    for (; n >= 0; --n)
      if (const char* end = Match(s + n, next + 1)) return end;
    return nullptr;
  }

  // Item p..next repeated as rarely as the rest allows.
  const char* Shortest(const char* s, const char* p, const char* next) {
    for (;;) {
      if (const char* end = Match(s, next + 1)) return end;
      if (s < m_srcEnd && MatchOne(static_cast<unsigned char>(*s), p, next))
        ++s;
      else
        return nullptr;
    }
  }

  const char* OpenCapture(const char* s, const char* p, ptrdiff_t what) {
    if (m_level >= kMaxCaptures) luaL_error(m_L, "too many captures");
    m_capture[m_level].init = s;
    m_capture[m_level].len = what;
    ++m_level;
    const char* end = Match(s, p);
    if (!end) --m_level;
    return end;
  }

  const char* CloseCapture(const char* s, const char* p) {
    int open = m_level - 1;
    while (open >= 0 && m_capture[open].len != kOpenCapture) --open;
    if (open < 0) luaL_error(m_L, "invalid pattern capture");
    m_capture[open].len = s - m_capture[open].init;
    const char* end = Match(s, p);
    if (!end) m_capture[open].len = kOpenCapture;
    return end;
  }

  // "%bxy" with p at x: from an x at s to its balancing y.
  const char* Balanced(const char* s, const char* p) {
    if (p + 1 >= m_patEnd) luaL_error(m_L, "unbalanced pattern");
    if (s >= m_srcEnd || *s != p[0]) return nullptr;
    const char open = p[0], close = p[1];
    int depth = 1;
    while (++s < m_srcEnd) {
      Step();
      if (*s == close) {
        if (--depth == 0) return s + 1;
      } else if (*s == open) {
        ++depth;
      }
    }
    return nullptr;
  }

  // "%1".."%9": the text of a closed capture again.
  const char* SameAsCapture(const char* s, char digit) {
    const int i = digit - '1';
    if (i < 0 || i >= m_level || m_capture[i].len == kOpenCapture) luaL_error(m_L, "invalid capture index");
    const ptrdiff_t len = m_capture[i].len;
    if (len < 0 || m_srcEnd - s < len || std::memcmp(m_capture[i].init, s, static_cast<size_t>(len)) != 0)
      return nullptr;
    return s + len;
  }

  struct Capture {
    const char* init;
    ptrdiff_t len;
  };

  lua_State* m_L;
  const char* m_src;
  const char* m_srcEnd;
  const char* m_patEnd;
  int m_level = 0;
  int m_depth = 0;
  int m_steps = 0;
  unsigned m_allSteps = 0;
  Capture m_capture[kMaxCaptures];
};

// The start argument as an offset into a subject of n bytes: negative counts from the end,
// and a start past the end begins at the end.
size_t StartOffset(lua_State* L, int arg, size_t n) {
  lua_Integer start = luaL_optinteger(L, arg, 1);
  if (start < 0)
    start += static_cast<lua_Integer>(n);
  else
    --start;
  if (start < 0) return 0;
  return static_cast<size_t>(start) > n ? n : static_cast<size_t>(start);
}

// A pattern ends at its first NUL byte, as Lua 5.1's does (plain finds take every byte).
size_t PatternLength(const char* p, size_t n) {
  const void* nul = std::memchr(p, '\0', n);
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - p) : n;
}

int FindOrMatch(lua_State* L, bool find) {
  size_t sn = 0, pn = 0;
  const char* s = luaL_checklstring(L, 1, &sn);
  const char* p = luaL_checklstring(L, 2, &pn);
  const size_t init = StartOffset(L, 3, sn);
  if (find && (lua_toboolean(L, 4) || std::string_view(p, pn).find_first_of("^$*+?.([%-") == std::string_view::npos)) {
    // memmem's work grows with the lengths, never with their product.
    const void* at = pn == 0 ? s + init : memmem(s + init, sn - init, p, pn);
    if (!at) {
      lua_pushnil(L);
      return 1;
    }
    const size_t offset = static_cast<size_t>(static_cast<const char*>(at) - s);
    lua_pushinteger(L, static_cast<lua_Integer>(offset + 1));
    lua_pushinteger(L, static_cast<lua_Integer>(offset + pn));
    return 2;
  }
  pn = PatternLength(p, pn);
  Matcher m(L, s, sn, p, pn);
  const bool anchored = pn > 0 && *p == '^';
  const char* pattern = anchored ? p + 1 : p;
  for (size_t at = init; at <= sn; ++at) {
    if (const char* end = m.MatchAt(s + at, pattern)) {
      if (!find) return m.PushCaptures(s + at, end);
      lua_pushinteger(L, static_cast<lua_Integer>(at + 1));
      lua_pushinteger(L, end - s);
      return m.PushCaptures(nullptr, nullptr) + 2;
    }
    if (anchored) break;
  }
  lua_pushnil(L);
  return 1;
}

int Find(lua_State* L) { return FindOrMatch(L, true); }
int MatchFn(lua_State* L) { return FindOrMatch(L, false); }

// The iterator of gmatch; its upvalues are the subject, the pattern and where to go on. The
// pattern has no anchor here.
int GmatchNext(lua_State* L) {
  size_t sn = 0, pn = 0;
  const char* s = lua_tolstring(L, lua_upvalueindex(1), &sn);
  const char* p = lua_tolstring(L, lua_upvalueindex(2), &pn);
  pn = PatternLength(p, pn);
  Matcher m(L, s, sn, p, pn);
  for (size_t at = static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3))); at <= sn; ++at) {
    if (const char* end = m.MatchAt(s + at, p)) {
      const size_t next = static_cast<size_t>(end - s) + (end == s + at ? 1 : 0);  // past an empty match
      lua_pushinteger(L, static_cast<lua_Integer>(next));
      lua_replace(L, lua_upvalueindex(3));
      return m.PushCaptures(s + at, end);
    }
  }
  return 0;
}

int Gmatch(lua_State* L) {
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  lua_settop(L, 2);
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, &GmatchNext, 3);
  return 1;
}

// A replacement string: "%0" is the match, "%1".."%9" its captures, "%" and any other
// character that character.
void AddTemplate(Matcher& m, luaL_Buffer* b, const char* s, const char* e) {
  size_t n = 0;
  const char* r = lua_tolstring(m.State(), 3, &n);
  for (size_t i = 0; i < n; ++i) {
    if (r[i] != kEscape) {
      luaL_addchar(b, r[i]);
      continue;
    }
    ++i;
    const char c = i < n ? r[i] : '\0';
    if (!IsDigit(static_cast<unsigned char>(c))) {
      luaL_addchar(b, c);
    } else if (c == '0') {
      luaL_addlstring(b, s, static_cast<size_t>(e - s));
    } else {
      m.PushCapture(c - '1', s, e);
      luaL_addvalue(b);
    }
  }
}

int Index(lua_State* L) {
  lua_gettable(L, 1);
  return 1;
}

void AddReplacement(Matcher& m, luaL_Buffer* b, const char* s, const char* e, int replacementType) {
  lua_State* L = m.State();
  if (replacementType == LUA_TSTRING || replacementType == LUA_TNUMBER) {
    AddTemplate(m, b, s, e);
    return;
  }
  if (replacementType == LUA_TFUNCTION) {
    lua_pushvalue(L, 3);
    const int n = m.PushCaptures(s, e);
    NestedCall(L, n, 1, "string.gsub calls");
  } else {
    lua_pushcfunction(L, &Index);  // an __index function may call gsub again
    lua_pushvalue(L, 3);
    m.PushCapture(0, s, e);
    NestedCall(L, 2, 1, "string.gsub calls");
  }
  if (!lua_toboolean(L, -1)) {  // nil or false keeps the match
    lua_pop(L, 1);
    lua_pushlstring(L, s, static_cast<size_t>(e - s));
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  luaL_addvalue(b);
}

int Gsub(lua_State* L) {
  size_t sn = 0, pn = 0;
  const char* s = luaL_checklstring(L, 1, &sn);
  const char* p = luaL_checklstring(L, 2, &pn);
  pn = PatternLength(p, pn);
  const int replacementType = lua_type(L, 3);
  const lua_Integer most = luaL_optinteger(L, 4, static_cast<lua_Integer>(sn) + 1);
  luaL_argcheck(L,
                replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                    replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                3, "string/function/table expected");
  const bool anchored = pn > 0 && *p == '^';
  const char* pattern = anchored ? p + 1 : p;
  Matcher m(L, s, sn, p, pn);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  const char* at = s;
  const char* const end = s + sn;
  lua_Integer count = 0;
  while (count < most) {
    const char* matched = m.MatchAt(at, pattern);
    if (matched) {
      ++count;
      AddReplacement(m, &b, at, matched, replacementType);
    }
    if (matched && matched > at)
      at = matched;
    else if (at < end)
      luaL_addchar(&b, *at++);
    else
      break;
    if (anchored) break;
  }
  luaL_addlstring(&b, at, static_cast<size_t>(end - at));
  luaL_pushresult(&b);
  lua_pushinteger(L, count);
  return 2;
}

}  // namespace

bool BoundPatternFunctions(lua_State* L) {
  lua_pushliteral(L, "string");
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  static const luaL_Reg kFunctions[] = {
      {"find", &Find}, {"match", &MatchFn}, {"gmatch", &Gmatch}, {"gsub", &Gsub}, {nullptr, nullptr}};
  for (const luaL_Reg* f = kFunctions; f->name; ++f) {
    lua_pushcfunction(L, f->func);
    lua_setfield(L, -2, f->name);
  }
  lua_pop(L, 1);
  return true;
}

}  // namespace lua
