// The binder against hand-written Lua C functions, and the chunk loader against LuaJIT's own.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/math.h"
#include "foundation/script_bindings.h"
#include "platform/lua/bind.h"
#include "platform/lua/lua_loader.h"

namespace {

constexpr int kCallsPerRun = 1000;

// Plain C: a userdata holding a Vec2, methods in an __index table.
int PlainLength(lua_State* L) {
  auto* v = static_cast<math::Vec2*>(lua_touserdata(L, 1));
  lua_pushnumber(L, v->Magnitude());
  return 1;
}
int PlainNew(lua_State* L) {
  auto* v = static_cast<math::Vec2*>(lua_newuserdata(L, sizeof(math::Vec2)));
  *v = math::Vec2(static_cast<float>(lua_tonumber(L, 1)), static_cast<float>(lua_tonumber(L, 2)));
  luaL_getmetatable(L, "PlainVec2");
  lua_setmetatable(L, -2);
  return 1;
}
int PlainAdd(lua_State* L) {
  auto* a = static_cast<math::Vec2*>(lua_touserdata(L, 1));
  auto* b = static_cast<math::Vec2*>(lua_touserdata(L, 2));
  auto* r = static_cast<math::Vec2*>(lua_newuserdata(L, sizeof(math::Vec2)));
  *r = *a + *b;
  luaL_getmetatable(L, "PlainVec2");
  lua_setmetatable(L, -2);
  return 1;
}

lua_State* MakeState() {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  script::RegisterMathLua(L);
  luaL_newmetatable(L, "PlainVec2");
  lua_newtable(L);
  lua_pushcfunction(L, &PlainLength);
  lua_setfield(L, -2, "Magnitude");
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, &PlainAdd);
  lua_setfield(L, -2, "__add");
  lua_pop(L, 1);
  lua_pushcfunction(L, &PlainNew);
  lua_setglobal(L, "PlainVec2");
  return L;
}

// The loop function made of body, as a registry reference; LUA_NOREF (the run skipped, the
// state closed) when it does not compile.
int LoadLoop(benchmark::State& state, lua_State* L, const char* body) {
  std::string src = std::string("local Vec2, PlainVec2 = Vec2, PlainVec2\nreturn function()\n") + body + "\nend";
  if (luaL_loadstring(L, src.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
    state.SkipWithError(lua_tostring(L, -1));
    lua_close(L);
    return LUA_NOREF;
  }
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

// Runs a Lua function that loops kCallsPerRun times.
void RunLoop(benchmark::State& state, const char* body) {
  lua_State* L = MakeState();
  int fn = LoadLoop(state, L, body);
  if (fn == LUA_NOREF) return;
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
    if (lua_pcall(L, 0, 0, 0) != 0) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kCallsPerRun);
  lua_close(L);
}

// Runs the loop function n times; out of line so that callgrind can count it alone.
[[gnu::noinline]] bool CountedRuns(lua_State* L, int fn, int n) {
  for (int i = 0; i < n; ++i) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
    if (lua_pcall(L, 0, 0, 0) != 0) return false;
  }
  return true;
}

// For instruction counts: 20 warm-up runs (the JIT compiles the loop), then 200 runs of
// 1,000 operations in CountedRuns:
//   valgrind --tool=callgrind --toggle-collect='*CountedRuns*' build/bench/lua_bench --benchmark_filter=Count
// gives per benchmark 200,000 times the instructions of one operation.
void CountLoop(benchmark::State& state, const char* body) {
  lua_State* L = MakeState();
  int fn = LoadLoop(state, L, body);
  if (fn == LUA_NOREF) return;
  for (int i = 0; i < 20; ++i) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
    lua_pcall(L, 0, 0, 0);
  }
  for (auto _ : state) {
    if (!CountedRuns(L, fn, 200)) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
  }
  lua_close(L);
}

void BM_BoundMethodCall(benchmark::State& state) {
  RunLoop(state, "local v = Vec2(3, 4) local s = 0 for i = 1, 1000 do s = s + v:Magnitude() end");
}
void BM_PlainMethodCall(benchmark::State& state) {
  RunLoop(state, "local v = PlainVec2(3, 4) local s = 0 for i = 1, 1000 do s = s + v:Magnitude() end");
}
void BM_BoundVec2Add(benchmark::State& state) {
  RunLoop(state, "local a, b = Vec2(3, 4), Vec2(1, 1) local r for i = 1, 1000 do r = a + b end");
}
void BM_PlainVec2Add(benchmark::State& state) {
  RunLoop(state, "local a, b = PlainVec2(3, 4), PlainVec2(1, 1) local r for i = 1, 1000 do r = a + b end");
}
BENCHMARK(BM_BoundMethodCall);
BENCHMARK(BM_PlainMethodCall);
BENCHMARK(BM_BoundVec2Add);
BENCHMARK(BM_PlainVec2Add);

void BM_CountBoundMethodCall(benchmark::State& state) {
  CountLoop(state, "local v = Vec2(3, 4) local s = 0 for i = 1, 1000 do s = s + v:Magnitude() end");
}
void BM_CountPlainMethodCall(benchmark::State& state) {
  CountLoop(state, "local v = PlainVec2(3, 4) local s = 0 for i = 1, 1000 do s = s + v:Magnitude() end");
}
void BM_CountBoundVec2Add(benchmark::State& state) {
  CountLoop(state, "local a, b = Vec2(3, 4), Vec2(1, 1) local r for i = 1, 1000 do r = a + b end");
}
void BM_CountPlainVec2Add(benchmark::State& state) {
  CountLoop(state, "local a, b = PlainVec2(3, 4), PlainVec2(1, 1) local r for i = 1, 1000 do r = a + b end");
}
BENCHMARK(BM_CountBoundMethodCall)->Iterations(1);
BENCHMARK(BM_CountPlainMethodCall)->Iterations(1);
BENCHMARK(BM_CountBoundVec2Add)->Iterations(1);
BENCHMARK(BM_CountPlainVec2Add)->Iterations(1);

// The bound and the plain loop in turns, each timed on its own: a loaded machine slows both
// alike, so the ratio of their medians holds where separate runs drift apart.
void RunPair(benchmark::State& state, const char* bound, const char* plain) {
  lua_State* L = MakeState();
  int fns[2];
  for (int i = 0; i < 2; ++i) {
    fns[i] = LoadLoop(state, L, i == 0 ? bound : plain);
    if (fns[i] == LUA_NOREF) return;
  }
  std::vector<double> times[2];
  for (auto _ : state) {
    for (int i = 0; i < 2; ++i) {
      auto start = std::chrono::steady_clock::now();
      lua_rawgeti(L, LUA_REGISTRYINDEX, fns[i]);
      lua_pcall(L, 0, 0, 0);
      times[i].push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    }
  }
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  if (!times[0].empty()) {
    double b = median(times[0]) / kCallsPerRun, p = median(times[1]) / kCallsPerRun;
    state.counters["bound_ns"] = b;
    state.counters["plain_ns"] = p;
    state.counters["ratio"] = b / p;
  }
  lua_close(L);
}

void BM_MethodCallPair(benchmark::State& state) {
  RunPair(state, "local v = Vec2(3, 4) local s = 0 for i = 1, 1000 do s = s + v:Magnitude() end",
          "local v = PlainVec2(3, 4) local s = 0 for i = 1, 1000 do s = s + v:Magnitude() end");
}
void BM_Vec2AddPair(benchmark::State& state) {
  RunPair(state, "local a, b = Vec2(3, 4), Vec2(1, 1) local r for i = 1, 1000 do r = a + b end",
          "local a, b = PlainVec2(3, 4), PlainVec2(1, 1) local r for i = 1, 1000 do r = a + b end");
}
BENCHMARK(BM_MethodCallPair)->MinTime(1.0);
BENCHMARK(BM_Vec2AddPair)->MinTime(1.0);

// A data file of about 2 MB: a table of records with strings, numbers and nested tables.
std::string MakeData(bool withContinueWord) {
  std::string s = "-- generated data\nData = {\n";
  int i = 0;
  while (s.size() < 2 * 1024 * 1024) {
    s += "  { Name = \"item_" + std::to_string(i) + "\", Pos = { " + std::to_string(i % 640) + ".5, " +
         std::to_string(i % 480) + ".25 }, Colour = { 1, 0.5, 0.25, 1 }, Text = [[line " + std::to_string(i) +
         "]], Active = " + (i % 2 ? "true" : "false") + " },\n";
    ++i;
  }
  s += "}\n";
  // A comment holding the word makes the loader scan every token.
  if (withContinueWord) s += "-- continue\n";
  return s;
}

void LoadWith(benchmark::State& state, bool ownLoader, bool withContinueWord) {
  std::string data = MakeData(withContinueWord);
  lua_State* L = luaL_newstate();
  for (auto _ : state) {
    int r = ownLoader ? lua::LoadChunk(L, data.data(), data.size(), "=data")
                      : luaL_loadbuffer(L, data.data(), data.size(), "=data");
    if (r != 0) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
    lua_pop(L, 1);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
  lua_close(L);
}

void BM_Load2MB_Plain(benchmark::State& state) { LoadWith(state, false, true); }
void BM_Load2MB_ChunkLoaderScanned(benchmark::State& state) { LoadWith(state, true, true); }
void BM_Load2MB_ChunkLoaderNoContinue(benchmark::State& state) { LoadWith(state, true, false); }
BENCHMARK(BM_Load2MB_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load2MB_ChunkLoaderScanned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load2MB_ChunkLoaderNoContinue)->Unit(benchmark::kMillisecond);

}  // namespace
