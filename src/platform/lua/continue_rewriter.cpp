/*
 * Turns Lua source that uses a `continue` statement into plain Lua with goto and labels. A small
 * lexer finds only token boundaries, and RewriteContinue walks the names it yields while keeping a
 * stack of open blocks (loop headers, loops, repeat bodies, other blocks, functions). Each
 * continue becomes a goto to a numbered label. That label goes just before its loop's "end" or
 * "until", and the edits are sorted by offset and spliced into the output. In a repeat body where
 * a continue would jump over a local's declaration, the body is wrapped in do ... end, and the
 * rewrite is refused when the until condition reads one of those locals.
 */
#include "platform/lua/lua_loader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lua {

namespace {

// T_ERROR marks an unterminated string or long bracket; T_OP covers every character not otherwise
// classified.
enum TokKind { T_EOF, T_NAME, T_NUMBER, T_STRING, T_OP, T_ERROR };

// begin and end are a half-open byte range into the lexer's view; line is where the token starts.
struct Token {
  TokKind kind = T_EOF;
  size_t begin = 0;
  size_t end = 0;
  int line = 1;
};

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// `c | 0x20` folds ASCII upper case onto lower case so one range test covers both, and bytes from
// 0x80 up count as name characters, so UTF-8 names lex as one name.
bool IsIdentStart(unsigned char c) { return c == '_' || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c >= 0x80; }
bool IsIdent(unsigned char c) { return IsIdentStart(c) || IsDigit(c); }

// A Lua lexer that only finds token boundaries (it never needs token values).
class Lexer {
 public:
  // wholeChunk: the start of a chunk, whose first line is skipped when it starts with "#".
  Lexer(std::string_view s, bool wholeChunk) : m_s(s) {
    // Only a whole chunk skips a leading "#" line; a lexer started over a tail of the source must
    // not.
    if (wholeChunk && !m_s.empty() && m_s[0] == '#') {
      while (m_pos < m_s.size() && m_s[m_pos] != '\n' && m_s[m_pos] != '\r') ++m_pos;
    }
  }

  Token Next() {
    for (;;) {
      if (m_pos >= m_s.size()) return Make(T_EOF, m_pos);
      unsigned char c = static_cast<unsigned char>(m_s[m_pos]);
      if (c == '\n' || c == '\r') {
        Newline();
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\v' || c == '\f') {
        ++m_pos;
        continue;
      }
      // "--[[" and "--[==[" start long comments; an unclosed one yields T_ERROR. When
      // LongBracketLevel fails, m_pos stays at "[" and the line-comment loop below consumes it.
      if (c == '-' && Peek(1) == '-') {
        m_pos += 2;
        if (Peek(0) == '[') {
          size_t level;
          if (LongBracketLevel(level)) {
            if (!SkipLong(level)) return Make(T_ERROR, m_pos);
            continue;
          }
        }
        while (m_pos < m_s.size() && m_s[m_pos] != '\n' && m_s[m_pos] != '\r') ++m_pos;
        continue;
      }
      break;
    }
    size_t start = m_pos;
    int line = m_line;
    unsigned char c = static_cast<unsigned char>(m_s[m_pos]);
    if (IsIdentStart(c)) {
      while (m_pos < m_s.size() && IsIdent(static_cast<unsigned char>(m_s[m_pos]))) ++m_pos;
      return Make(T_NAME, start, line);
    }
    // Numbers are taken greedily: any name character or dot, plus a sign right after an "e" or "p"
    // exponent, so "1e-5" and "0x1p+4" are single tokens and malformed numbers still form one
    // token.
    if (IsDigit(c) || (c == '.' && IsDigit(static_cast<unsigned char>(Peek(1))))) {
      while (m_pos < m_s.size()) {
        unsigned char d = static_cast<unsigned char>(m_s[m_pos]);
        if (IsIdent(d) || d == '.') {
          ++m_pos;
        } else if ((d == '+' || d == '-') && m_pos > start &&
                   ((m_s[m_pos - 1] | 0x20) == 'e' || (m_s[m_pos - 1] | 0x20) == 'p')) {
          ++m_pos;
        } else {
          break;
        }
      }
      return Make(T_NUMBER, start, line);
    }
    // A backslash skips the next character, so an escaped quote does not end the string; a
    // backslash-newline continues onto the next line and is counted, while a raw newline or end of
    // input yields T_ERROR.
    if (c == '"' || c == '\'') {
      ++m_pos;
      for (;;) {
        if (m_pos >= m_s.size()) return Make(T_ERROR, start, line);
        char d = m_s[m_pos];
        if (d == static_cast<char>(c)) {
          ++m_pos;
          break;
        }
        if (d == '\n' || d == '\r') return Make(T_ERROR, start, line);
        if (d == '\\') {
          ++m_pos;
          if (m_pos >= m_s.size()) return Make(T_ERROR, start, line);
          if (m_s[m_pos] == '\n' || m_s[m_pos] == '\r') {
            Newline();
            continue;
          }
        }
        ++m_pos;
      }
      return Make(T_STRING, start, line);
    }
    // A "[" that opens no long bracket falls through and becomes a one-character operator.
    if (c == '[') {
      size_t level;
      if (LongBracketLevel(level)) {
        if (!SkipLong(level)) return Make(T_ERROR, start, line);
        return Make(T_STRING, start, line);
      }
    }
    // Operators: only ".", "..", "...", ":" and "::" need telling apart.
    ++m_pos;
    // At most three dots join, so "...." lexes as "..." then ".".
    if (c == '.') {
      while (m_pos < m_s.size() && m_s[m_pos] == '.' && m_pos - start < 3) ++m_pos;
    } else if (c == ':' && Peek(0) == ':') {
      ++m_pos;
    } else if ((c == '=' || c == '~' || c == '<' || c == '>') && Peek(0) == '=') {
      ++m_pos;
    }
    return Make(T_OP, start, line);
  }

  std::string_view Text(const Token& t) const { return m_s.substr(t.begin, t.end - t.begin); }

 private:
  char Peek(size_t ahead) const { return m_pos + ahead < m_s.size() ? m_s[m_pos + ahead] : '\0'; }

  // A negative line means "the current line"; tokens pass their starting line because a string or
  // long bracket may have advanced m_line.
  Token Make(TokKind k, size_t start, int line = -1) {
    Token t;
    t.kind = k;
    t.begin = start;
    t.end = m_pos;
    t.line = line < 0 ? m_line : line;
    return t;
  }

  // "\r\n" and "\n\r" count as one line break, but "\n\n" counts as two, since the second
  // character must differ from the first.
  void Newline() {
    char c = m_s[m_pos++];
    if (m_pos < m_s.size() && (m_s[m_pos] == '\n' || m_s[m_pos] == '\r') && m_s[m_pos] != c) ++m_pos;
    ++m_line;
  }

  // At "[": "[[" or "[==[" -> true with the number of "=".
  bool LongBracketLevel(size_t& level) {
    // For "[==[" the level is 2 and m_pos moves past the second "["; on failure m_pos is left
    // unchanged.
    size_t p = m_pos + 1;
    while (p < m_s.size() && m_s[p] == '=') ++p;
    if (p < m_s.size() && m_s[p] == '[') {
      level = p - m_pos - 1;
      m_pos = p + 1;
      return true;
    }
    return false;
  }

  // Only a closing bracket with the same number of "=" ends the string, so "]=]" inside a level-2
  // string is skipped over.
  bool SkipLong(size_t level) {
    while (m_pos < m_s.size()) {
      char c = m_s[m_pos];
      if (c == ']') {
        size_t p = m_pos + 1;
        while (p < m_s.size() && m_s[p] == '=') ++p;
        if (p < m_s.size() && m_s[p] == ']' && p - m_pos - 1 == level) {
          m_pos = p + 1;
          return true;
        }
        ++m_pos;
      } else if (c == '\n' || c == '\r') {
        Newline();
      } else {
        ++m_pos;
      }
    }
    return false;
  }

  // A view: token offsets and Text refer to the caller's buffer, which must outlive the lexer.
  std::string_view m_s;
  size_t m_pos = 0;
  int m_line = 1;
};

// B_LOOP_HEADER is a while or for between its keyword and its "do"; B_BLOCK covers "if" and a
// plain "do".
enum BlockKind { B_LOOP_HEADER, B_LOOP, B_REPEAT, B_BLOCK, B_FUNCTION };

struct Block {
  explicit Block(BlockKind k) : kind(k) {}
  BlockKind kind;
  int label = -1;                 // continue label number, -1 while unused
  size_t openEnd = 0;             // byte just after "do" / "repeat"
  size_t lastStatement = SIZE_MAX;  // "return" / "break" at this level (must stay last)
  // Offset of the loop's first continue; locals declared after it are the ones a goto could skip.
  size_t firstContinue = SIZE_MAX;
  // Top-level locals of a repeat body: name and where declared.
  std::vector<std::pair<std::string_view, size_t>> locals;
};

// Removes `remove` bytes at `at` and puts text there.
struct Edit {
  size_t at;
  size_t remove;
  std::string text;
};

bool Is(std::string_view t, const char* word) { return t == word; }

// For example, 3 gives "__continue3".
std::string LabelName(int n) { return "__continue" + std::to_string(n); }

bool IsBinaryOp(std::string_view t) {
  static const char* const ops[] = {"+", "-", "*", "/", "%", "^", "..", "==", "~=", "<", "<=", ">", ">=", "and", "or"};
  for (const char* o : ops)
    if (t == o) return true;
  return false;
}

// Scans the expression after "until" and reports the first name in it that is one of the
// body's locals. Over-approximates (field keys of table constructors count as names).
std::string_view UntilUsesLocal(std::string_view src, size_t from, const std::vector<std::pair<std::string_view, size_t>>& locals) {
  // Token offsets here are relative to `from`, and the "#" line is not skipped.
  Lexer lx(src.substr(from), false);
  // depth counts open brackets and nested function/if/do/repeat. At depth 0, a token that neither
  // continues the expression nor is expected as an operand ends the condition: in "until i > n
  // print(i)", "print" stops the scan.
  int depth = 0;
  bool expectOperand = true;
  bool afterDot = false;
  for (;;) {
    Token t = lx.Next();
    if (t.kind == T_EOF || t.kind == T_ERROR) return {};
    std::string_view s = lx.Text(t);
    if (depth == 0 && !expectOperand) {
      bool continues = IsBinaryOp(s) || s == "." || s == ":" || s == "[" || s == "(" || s == "{" || t.kind == T_STRING;
      if (!continues) return {};
    }
    if (t.kind == T_NAME) {
      if (s == "function" || s == "if" || s == "do" || s == "repeat") {
        ++depth;
      } else if (s == "end" || s == "until") {
        if (--depth < 0) return {};
        expectOperand = false;
        afterDot = false;
        continue;
      } else if (!afterDot && s != "and" && s != "or" && s != "not") {
        for (auto& l : locals)
          if (l.first == s) return s;
      }
      bool operand = !(s == "and" || s == "or" || s == "not" || s == "function");
      expectOperand = depth > 0 || !operand;
      afterDot = false;
    } else if (t.kind == T_OP) {
      if (s == "(" || s == "[" || s == "{") ++depth;
      if (s == ")" || s == "]" || s == "}") {
        if (--depth < 0) return {};
        expectOperand = false;
      } else {
        // "..." is itself an operand; any other operator needs one after it.
        expectOperand = s != "...";
      }
      if (depth > 0) expectOperand = true;
      afterDot = s == "." || s == ":";
    } else {
      expectOperand = depth > 0;
      afterDot = false;
    }
  }
}

}  // namespace

// Returns true with `out` left empty when nothing needs rewriting; returns false with `error` set
// as chunk id, line and message.
bool RewriteContinue(std::string_view source, const char* chunkName, std::string& out, std::string& error) {
  out.clear();
  error.clear();
  // Nothing to do for the usual data file.
  if (source.find("continue") == std::string_view::npos) return true;

  Lexer lx(source, true);
  std::vector<Block> stack;
  std::vector<Edit> edits;
  int nextLabel = 1;
  // Whether the previous token was "." or ":", making the next name a field or method key.
  bool prevDot = false;
  auto fail = [&](int line, const std::string& msg) {
    error = ChunkId(chunkName) + ":" + std::to_string(line) + ": " + msg;
    return false;
  };
  // A label after a "return" or "break" would make it no longer last, so "break ::__continue1::"
  // becomes "do break end ::__continue1::".
  auto fixLast = [&](Block& b, size_t closeAt) {
    // "return" and "break" must stay the last statement of the body: wrap them.
    if (b.lastStatement != SIZE_MAX) {
      edits.push_back({b.lastStatement, 0, "do "});
      edits.push_back({closeAt, 0, "end "});
    }
  };

  for (;;) {
    Token t = lx.Next();
    // Scanning stops here, but the edits gathered so far are still applied.
    if (t.kind == T_EOF || t.kind == T_ERROR) break;  // Lua reports what is wrong
    std::string_view s = lx.Text(t);
    bool dot = t.kind == T_OP && (s == "." || s == ":");
    if (t.kind != T_NAME) {
      prevDot = dot;
      continue;
    }
    if (prevDot) {  // a field name such as t.continue
      prevDot = false;
      continue;
    }
    if (Is(s, "while") || Is(s, "for")) {
      stack.emplace_back(B_LOOP_HEADER);
    } else if (Is(s, "do")) {
      // "do" after a while/for header closes that header into a loop; any other "do" opens a plain
      // block.
      if (!stack.empty() && stack.back().kind == B_LOOP_HEADER) {
        stack.back().kind = B_LOOP;
        stack.back().openEnd = t.end;
      } else {
        stack.emplace_back(B_BLOCK);
      }
    } else if (Is(s, "repeat")) {
      stack.emplace_back(B_REPEAT);
      stack.back().openEnd = t.end;
    } else if (Is(s, "if")) {
      stack.emplace_back(B_BLOCK);
    } else if (Is(s, "function")) {
      stack.emplace_back(B_FUNCTION);
    } else if (Is(s, "end")) {
      // An unmatched "end" also stops scanning.
      if (stack.empty() || stack.back().kind == B_REPEAT || stack.back().kind == B_LOOP_HEADER) break;
      Block& b = stack.back();
      // Only a loop that holds a continue gets a label, placed before "end" so the goto reaches
      // the end of the body.
      if (b.kind == B_LOOP && b.label >= 0) {
        fixLast(b, t.begin);
        edits.push_back({t.begin, 0, "::" + LabelName(b.label) + ":: "});
      }
      stack.pop_back();
    } else if (Is(s, "until")) {
      if (stack.empty() || stack.back().kind != B_REPEAT) break;
      Block& b = stack.back();
      if (b.label >= 0) {
        const std::pair<std::string_view, size_t>* skipped = nullptr;
        for (auto& l : b.locals)
          if (l.second > b.firstContinue) {
            skipped = &l;
            break;
          }
        if (!skipped) {
          // No local declared after a continue: the label can sit right before "until",
          // where the condition still sees every local of the body.
          fixLast(b, t.begin);
          edits.push_back({t.begin, 0, "::" + LabelName(b.label) + ":: "});
        } else {
          // A continue would jump into a local's scope: the body goes into do ... end, which
          // hides its locals from the condition. Refuse when the condition needs one of them.
          std::string_view used = UntilUsesLocal(source, t.end, b.locals);
          if (!used.empty()) {
            return fail(t.line, "'until' uses local '" + std::string(used) + "' but continue skips local '" +
                                    std::string(skipped->first) + "'");
          }
          // With the edit before "until", this yields "repeat do ... ::__continue1:: end until
          // cond".
          edits.push_back({b.openEnd, 0, " do"});
          fixLast(b, t.begin);
          edits.push_back({t.begin, 0, "::" + LabelName(b.label) + ":: end "});
        }
      }
      stack.pop_back();
    } else if (Is(s, "return") || Is(s, "break")) {
      if (!stack.empty()) stack.back().lastStatement = t.begin;
    } else if (Is(s, "local")) {
      // Only locals directly in the repeat body are recorded; locals of nested blocks are out of
      // scope at "until" anyway.
      if (!stack.empty() && stack.back().kind == B_REPEAT) {
        Block& b = stack.back();
        // local function f / local a, b, c
        Lexer ahead(source.substr(t.end), false);
        Token n = ahead.Next();
        if (n.kind == T_NAME && ahead.Text(n) == "function") n = ahead.Next();
        while (n.kind == T_NAME) {
          // Name offsets from `ahead` are relative to t.end; each name records the offset of its
          // "local" keyword.
          b.locals.push_back({source.substr(t.end + n.begin, n.end - n.begin), t.begin});
          Token comma = ahead.Next();
          if (comma.kind != T_OP || ahead.Text(comma) != ",") break;
          n = ahead.Next();
        }
      }
    } else if (Is(s, "continue")) {
      Block* loop = nullptr;
      // The search goes outward and stops at a function, which a goto cannot leave, or at a loop
      // header.
      for (size_t i = stack.size(); i-- > 0;) {
        if (stack[i].kind == B_FUNCTION || stack[i].kind == B_LOOP_HEADER) break;
        if (stack[i].kind == B_LOOP || stack[i].kind == B_REPEAT) {
          loop = &stack[i];
          break;
        }
      }
      if (!loop) return fail(t.line, "no loop to continue");
      if (loop->label < 0) loop->label = nextLabel++;
      if (loop->firstContinue == SIZE_MAX) loop->firstContinue = t.begin;
      edits.push_back({t.begin, t.end - t.begin, "goto " + LabelName(loop->label)});
    }
    prevDot = false;
  }

  if (edits.empty()) return true;
  // A stable sort keeps edits at the same offset in push order, so before an "end", fixLast's "end
  // " precedes the label.
  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
  out.reserve(source.size() + edits.size() * 24);
  size_t pos = 0;
  for (const Edit& e : edits) {
    out.append(source.substr(pos, e.at - pos));
    out += e.text;
    // Insertions get a space unless they already end with one (" do" becomes " do "); a replaced
    // "continue" gets none.
    if (e.remove == 0 && !e.text.empty() && e.text.back() != ' ') out += ' ';
    pos = e.at + e.remove;
  }
  out.append(source.substr(pos));
  return true;
}

}  // namespace lua
