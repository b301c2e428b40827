#pragma once
// The one chunk loader: every piece of Lua source the program runs comes through here.
//
// The language is Lua 5.1 (LuaJIT) plus `continue` inside loops. Before loading, `continue`
// is rewritten at token level into a `goto` to a label at the end of the innermost loop body;
// strings, long strings and comments are never touched, and line numbers stay the same.
// `continue` outside a loop (or inside a function nested in a loop) fails with
// "no loop to continue". Only source text is loaded, never precompiled bytecode.
#include <cstddef>
#include <string>
#include <string_view>

struct lua_State;

namespace lua {

// Rewrites `continue`. True with the source to load in `out` (left empty when the source has
// nothing to rewrite: load the original then); false with "chunk:line: message" in `error`.
bool RewriteContinue(std::string_view source, const char* chunkName, std::string& out, std::string& error);

// Lua's own short form of a chunk name for messages: "@file" -> file, "=name" -> name,
// anything else -> [string "first line..."].
std::string ChunkId(const char* chunkName);

// Loads a chunk and leaves its function on the stack (0), or an error message and a Lua
// error code (LUA_ERRSYNTAX, LUA_ERRMEM). chunkName follows Lua's rules ("@file", "=name").
int LoadChunk(lua_State* L, const char* data, size_t size, const char* chunkName);

// A new state (null on failure; libraries not open) whose new blocks come zero-filled. With a
// limit (bytes), the state's memory counts in one total with every other state made with a
// limit, and while a PCall or RunChunk runs on it that total is held to the limit: past it, the
// next instruction collects the garbage of all those states, and when the total is still past
// the limit the call stops with "file:line: script stopped: it took more than N MB"; an
// allocation that would take the total past twice the limit fails at once as out of memory,
// which the call logs as "<chunk>: script stopped: it took more than N MB". Outside calls
// nothing is refused, so code that reads the state afterwards never meets the bound. 0: no
// limit.
lua_State* NewState(size_t limit);
// Closes a state made by NewState (null is fine).
void CloseState(lua_State* L);

// Calls the function below nargs arguments in protected mode. An error message (it holds the
// chunk and line) goes to the log at the script level; false then, and nothing is left.
// A call that runs past the time limit is stopped with a Lua error (in states made safe with
// GuardState). The time is the outermost call's: calls started inside it, in this state or in
// another, run in what is left of it.
bool PCall(lua_State* L, int nargs, int nresults);

// The watchdog's limit; 5000 ms unless a test sets another.
void SetScriptTimeLimit(int milliseconds);

// For C functions that loop on a script's behalf, where the watchdog's hook is never seen:
// once the running script is past the time limit, raises the watchdog's stop as
// "file:line: script stopped: it ran longer than N ms" (the innermost script line). Cheap enough
// to call every few thousand steps.
void CheckScriptTime(lua_State* L);

// How deeply calls from C back into Lua (coroutine resumes, gsub's replacement functions and
// tables) may nest in one guarded state: each level holds C stack.
inline constexpr int kMaxNestedCalls = 100;

// lua_call one level of nesting deeper in the state: past kMaxNestedCalls it raises the Lua error
// "<what> nested deeper than 100" instead. Errors of the call pass on unchanged.
void NestedCall(lua_State* L, int nargs, int nresults, const char* what);

// The guards of a new state (libraries open), one each; false when it could not be put in place
// (out of memory), and the state is not safe then.
// The state runs on the interpreter, where the watchdog's hook is seen (compiled code never looks);
// scripts have no jit.on.
void KeepOnInterpreter(lua_State* L);
// The error handler of xpcall is not called for a stop of the watchdog or of the memory bound
// (the stop passes on as the error), as a handler run for one could not be stopped.
[[nodiscard]] bool PassStopsByErrorHandlers(lua_State* L);
// coroutine.resume and coroutine.wrap count as nested calls (NestedCall).
[[nodiscard]] bool CountResumesAsNestedCalls(lua_State* L);
// Scripts can set no code that the VM runs with its hooks off, where the watchdog cannot stop it:
// no finalizer (no newproxy; getmetatable gives false for the io library's files and the ffi's
// namespaces, as for the binder's objects, and a file's methods are no metatable; ffi.gc takes no
// finalizer and ffi.metatype no __gc, its metatable read once), no hook function, VM event handler
// or profiler callback (debug keeps only getinfo, traceback and gethook; no jit.attach, no
// "jit.profile"; no package.loadlib and no C module searchers, which would load them anew).
[[nodiscard]] bool RefuseHooklessCallbacks(lua_State* L);
// All four, as every state the engine makes has them; false when one is missing. States that
// read data files also take the bounded library functions (bounded_patterns.h, bounded_sort.h),
// whose work in C the hook cannot stop.
[[nodiscard]] bool GuardState(lua_State* L);

// LoadChunk + PCall; a load error goes to the log at the script level too. `loaded`, when given,
// tells whether the chunk loaded (false then: it did not parse).
bool RunChunk(lua_State* L, const char* data, size_t size, const char* chunkName, int nresults = 0,
              bool* loaded = nullptr);
inline bool RunChunk(lua_State* L, std::string_view source, const char* chunkName, int nresults = 0) {
  return RunChunk(L, source.data(), source.size(), chunkName, nresults);
}

}  // namespace lua
