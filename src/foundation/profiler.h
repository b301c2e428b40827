/*
 * Declares the process-wide profiler, a name-keyed set of timing groups, and the scoped timer that
 * feeds it. Each group keeps a running total and the total of the last finished frame.
 */
#pragma once
#include <string>
#include <string_view>

#include "foundation/named_set.h"

namespace util {

struct ProfilingGroup {
  // Grows through AddTime and is zeroed by both BeginFrame and EndFrame.
  float m_current = 0.0f;
  // Copied from m_current at each EndFrame while enabled.
  float m_last = 0.0f;
  std::string m_name;
};

class Profiler : public num::NamedSet<ProfilingGroup*> {
 public:
  static Profiler& GetInstance();

  ProfilingGroup* GetGroup(std::string_view name);
  void AddTime(std::string_view name, float seconds);
  void BeginFrame();
  void EndFrame();
  void SetEnabled(bool e) { m_bEnabled = e; }
  bool IsEnabled() const { return m_bEnabled; }
  float GetLastFrameDuration() const { return m_lastFrame; }

 private:
  Profiler();
  // Set by BeginFrame; EndFrame subtracts it from the current time.
  float m_frameStart = 0.0f;
  float m_lastFrame = 0.0f;
  bool m_bEnabled = false;
};

// Adds the seconds between construction and destruction to a named group.
class ProfileScope {
 public:
  explicit ProfileScope(std::string_view name);
  ~ProfileScope();
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;

 private:
  std::string m_name;
  float m_start;
};

}  // namespace util
