#pragma once
// The current profile's integer variables as the game and its scripts use them: locks,
// triggers, the hint switch and bit helpers. Every call reads or writes the profile store;
// without a current profile reads give 0 and writes are lost.
#include <cstdint>

struct lua_State;

class ZAVVars {
 public:
  static constexpr int32_t kLockBase = 500;
  static constexpr int32_t kTriggerBase = 550;
  static constexpr int32_t kHintSwitch = 1000;
  // 1 once the fairy has joined: her hint button shows.
  static constexpr int32_t kFairyEarned = 650;

  static int32_t GetInt(int32_t index);
  static void SetInt(int32_t index, int32_t value);

  static void Unlock(int32_t id);
  static void Lock(int32_t id);
  // A lock that was never opened reads as locked.
  static bool IsLocked(int32_t id);
  static void ToggleTrigger(int32_t id);
  static bool IsTriggerSet(int32_t id);
  static void SetHintEnabled(bool enabled);
  static bool IsHintEnabled();

  // Bit n (taken modulo 32) of a variable; bit 31 reads back like the others.
  static void SetBit(int32_t index, int32_t n);
  static bool TestBit(int32_t index, int32_t n);

  // The script scope "ZAVVars": Unlock, Lock, SetHintEnabled, IsHintEnabled, ToggleTrigger,
  // SetInt, GetInt, and the numbers of the variables scripts read by name: TUTORIAL_STEP,
  // FAIRY_EARNED.
  static void RegisterLua(lua_State* L);
};
