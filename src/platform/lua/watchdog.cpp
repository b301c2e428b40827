#include "platform/lua/watchdog.h"

#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/lua/lua_loader.h"

namespace lua {

// A thread that stops scripts which run too long. While a PCall runs, its state is listed;
// when no script has started for the time limit, the watchdog sets a count hook on every
// listed state, and the hook raises a Lua error at the next instruction that state runs, so
// the whole chain of calls unwinds. Hooks are not run inside compiled traces: the states the
// engine makes keep the interpreter (GuardState).

namespace {

using Clock = std::chrono::steady_clock;

struct Watchdog {
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<lua_State*> active;  // one entry per running PCall, innermost last
  std::vector<lua_State*> hooked;  // states whose hook the watchdog set
  Clock::time_point deadline;
  std::chrono::milliseconds limit{5000};
  bool started = false;
};

// Set while the running script is past its time, for C code that loops on its behalf.
std::atomic<bool> g_overTime{false};

Watchdog& Dog() {
  static Watchdog* dog = new Watchdog;  // lives as long as its thread
  return *dog;
}

// Raises the stop at the script line the record stands at, as "file:line: script stopped: ...".
void RaiseStop(lua_State* L, lua_Debug* ar) {
  const int limit = static_cast<int>(Dog().limit.count());
  if (ar && lua_getinfo(L, "Sl", ar) && ar->currentline > 0)
    lua_pushfstring(L, "%s:%d: script stopped: it ran longer than %d ms", ar->short_src, ar->currentline, limit);
  else
    lua_pushfstring(L, "script stopped: it ran longer than %d ms", limit);
  lua_error(L);
}

// Raises the stop where the script stands.
void StopHook(lua_State* L, lua_Debug* ar) { RaiseStop(L, ar); }

void WatchLoop() {
  Watchdog& dog = Dog();
  std::unique_lock<std::mutex> lock(dog.mutex);
  for (;;) {
    if (dog.active.empty()) {
      dog.wake.wait(lock);
      continue;
    }
    if (dog.wake.wait_until(lock, dog.deadline) != std::cv_status::timeout || Clock::now() < dog.deadline) continue;
    // Set again each second while the script still runs, in case the state changed its
    // hook mask at the same moment.
    for (lua_State* L : dog.active) {
      lua_sethook(L, &StopHook, LUA_MASKCOUNT, 1);
      if (std::find(dog.hooked.begin(), dog.hooked.end(), L) == dog.hooked.end()) dog.hooked.push_back(L);
    }
    g_overTime.store(true, std::memory_order_relaxed);
    dog.deadline = Clock::now() + std::chrono::seconds(1);
  }
}

}  // namespace

void EnterScript(lua_State* L) {
  Watchdog& dog = Dog();
  std::lock_guard<std::mutex> lock(dog.mutex);
  if (!dog.started) {
    std::thread(&WatchLoop).detach();
    dog.started = true;
  }
  dog.active.push_back(L);
  dog.deadline = Clock::now() + dog.limit;
  g_overTime.store(false, std::memory_order_relaxed);
  dog.wake.notify_one();
}

void LeaveScript(lua_State* L) {
  Watchdog& dog = Dog();
  std::lock_guard<std::mutex> lock(dog.mutex);
  dog.active.erase(std::find(dog.active.rbegin(), dog.active.rend(), L).base() - 1);
  if (dog.active.empty()) g_overTime.store(false, std::memory_order_relaxed);
  if (std::find(dog.active.begin(), dog.active.end(), L) != dog.active.end()) return;
  auto hooked = std::find(dog.hooked.begin(), dog.hooked.end(), L);
  if (hooked == dog.hooked.end()) return;
  lua_sethook(L, nullptr, 0, 0);
  dog.hooked.erase(hooked);
}

void CheckScriptTime(lua_State* L) {
  if (!g_overTime.load(std::memory_order_relaxed)) return;
  // The stop names the innermost script line that led here.
  lua_Debug ar;
  for (int level = 0; lua_getstack(L, level, &ar); ++level)
    if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0) RaiseStop(L, &ar);
  RaiseStop(L, nullptr);
}

void SetScriptTimeLimit(int milliseconds) {
  Watchdog& dog = Dog();
  std::lock_guard<std::mutex> lock(dog.mutex);
  dog.limit = std::chrono::milliseconds(milliseconds);
}

}  // namespace lua
