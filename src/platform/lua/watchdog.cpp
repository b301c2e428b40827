#include "platform/lua/watchdog.h"

#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>
#include <time.h>

#include "platform/lua/lua_loader.h"
#include "platform/lua/state_hook.h"

namespace lua {

// A thread that stops scripts which run too long. While a PCall runs, its state is listed. The
// time is the outermost call's: it starts when a call starts with no other running in any state,
// and calls started inside it (a dofile, a chunk another state runs, a console line) neither
// start it again nor end it. When the thread that runs scripts has spent the time limit of its
// own processor time since then (a busy machine does not count against a script), the watchdog
// arms the hook of every listed state (state_hook.h), and the hook raises a Lua error at the next
// instruction that state runs, and at every one after it until the state's outermost call ends,
// so the whole chain of calls unwinds; a call started inside the chain after that is stopped at
// its first instruction. Hooks are not run inside compiled traces: the states the engine makes
// keep the interpreter (KeepOnInterpreter).

namespace {

using Clock = std::chrono::steady_clock;

// Processor time the thread behind `clock` has used; wall time where the clock cannot be read.
std::chrono::nanoseconds ThreadTime(clockid_t clock) {
  timespec ts{};
  if (clock_gettime(clock, &ts) != 0) clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

clockid_t CallingThreadClock() {
  clockid_t clock{};
  return pthread_getcpuclockid(pthread_self(), &clock) == 0 ? clock : CLOCK_MONOTONIC;
}

struct Running {
  lua_State* state;
  const void* id;
};

struct Watchdog {
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<Running> active;       // one entry per running PCall, innermost last
  std::vector<const void*> stopped;  // states stopped, until their outermost call ends
  Clock::time_point deadline;
  clockid_t scriptClock = CLOCK_MONOTONIC;  // processor time of the thread of the outermost call
  std::chrono::nanoseconds startedAt{0};    // ... on that clock when it started
  std::chrono::milliseconds limit{5000};
  bool started = false;
};

// Set while the outermost call is past its time, for C code that loops on its behalf.
std::atomic<bool> g_overTime{false};
// Set while any state is stopped.
std::atomic<bool> g_anyStopped{false};

Watchdog& Dog() {
  static Watchdog* dog = new Watchdog;  // lives as long as its thread
  return *dog;
}

// The stop's reason, "it ran longer than N ms".
void TimeReason(char (&reason)[48]) {
  std::snprintf(reason, sizeof reason, "it ran longer than %d ms", static_cast<int>(Dog().limit.count()));
}

// Marks the call's state stopped and arms its hook; the mutex is held. Marked before the hook is
// armed: the hook disarms itself before it looks.
void Stop(Watchdog& dog, const Running& r) {
  if (std::find(dog.stopped.begin(), dog.stopped.end(), r.id) == dog.stopped.end()) dog.stopped.push_back(r.id);
  g_anyStopped.store(true);
  ArmHook(r.state);
}

void WatchLoop() {
  Watchdog& dog = Dog();
  std::unique_lock<std::mutex> lock(dog.mutex);
  for (;;) {
    if (dog.active.empty()) {
      dog.wake.wait(lock);
      continue;
    }
    if (dog.wake.wait_until(lock, dog.deadline) != std::cv_status::timeout || Clock::now() < dog.deadline) continue;
    if (!g_overTime.load()) {
      // The thread had less processor time than the wall clock: wait for the rest.
      const auto used = ThreadTime(dog.scriptClock) - dog.startedAt;
      if (used < dog.limit) {
        dog.deadline = Clock::now() + std::max<std::chrono::nanoseconds>(dog.limit - used, std::chrono::milliseconds(5));
        continue;
      }
    }
    // Armed again each second while the script still runs, in case a state changed its hook at
    // the same moment.
    g_overTime.store(true);
    for (const Running& r : dog.active) Stop(dog, r);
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
  const bool outermost = dog.active.empty();
  dog.active.push_back({L, StateId(L)});
  if (!outermost) {
    // Started inside a call past its time: stopped at its first instruction.
    if (g_overTime.load()) Stop(dog, dog.active.back());
    return;
  }
  dog.scriptClock = CallingThreadClock();
  dog.startedAt = ThreadTime(dog.scriptClock);
  dog.deadline = Clock::now() + dog.limit;
  g_overTime.store(false, std::memory_order_relaxed);
  dog.wake.notify_one();
}

void LeaveScript(lua_State* L) {
  Watchdog& dog = Dog();
  std::lock_guard<std::mutex> lock(dog.mutex);
  const auto last = std::find_if(dog.active.rbegin(), dog.active.rend(), [L](const Running& r) { return r.state == L; });
  dog.active.erase(std::next(last).base());
  if (dog.active.empty()) g_overTime.store(false, std::memory_order_relaxed);
  const void* id = StateId(L);
  if (std::any_of(dog.active.begin(), dog.active.end(), [id](const Running& r) { return r.id == id; })) return;
  DisarmHook(L);
  std::erase(dog.stopped, id);
  g_anyStopped.store(!dog.stopped.empty());
}

void CheckScriptTime(lua_State* L) {
  if (!g_overTime.load(std::memory_order_relaxed)) return;
  char reason[48];
  TimeReason(reason);
  // The stop names the innermost script line that led here.
  lua_Debug ar;
  for (int level = 0; lua_getstack(L, level, &ar); ++level)
    if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0) RaiseStop(L, &ar, reason);
  RaiseStop(L, nullptr, reason);
}

void CheckTime(lua_State* L, lua_Debug* ar) {
  if (!g_anyStopped.load()) return;
  {
    Watchdog& dog = Dog();
    std::lock_guard<std::mutex> lock(dog.mutex);
    if (std::find(dog.stopped.begin(), dog.stopped.end(), StateId(L)) == dog.stopped.end()) return;
  }
  char reason[48];
  TimeReason(reason);
  // The stop holds: every later instruction of the call raises it again.
  ArmHook(L);
  RaiseStop(L, ar, reason);
}

void KeepOnInterpreter(lua_State* L) {
  luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
  // Nor can a script turn the compiler back on: a loop compiled then would never stop.
  lua_getglobal(L, "jit");
  if (lua_istable(L, -1)) {
    lua_pushnil(L);
    lua_setfield(L, -2, "on");
  }
  lua_pop(L, 1);
}

void SetScriptTimeLimit(int milliseconds) {
  Watchdog& dog = Dog();
  std::lock_guard<std::mutex> lock(dog.mutex);
  dog.limit = std::chrono::milliseconds(milliseconds);
}

}  // namespace lua
