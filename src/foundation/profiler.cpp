/*
 * Collects per-frame time totals in named groups of a process-wide profiler. ProfileScope measures
 * its own lifetime with GetSeconds and hands the seconds to AddTime, which creates the group on
 * first use. BeginFrame zeroes each running total and notes the start time. EndFrame moves each
 * running total into the last-frame value and records the frame's length. Both frame calls do
 * nothing while disabled, but AddTime still accumulates.
 */
#include "foundation/profiler.h"

#include "foundation/frame_timer.h"

namespace util {

Profiler& Profiler::GetInstance() {
  static Profiler s_profiler;
  return s_profiler;
}

Profiler::Profiler() {
  for (const char* n : {"Rendering", "Network", "Scripts", "UI"}) GetGroup(n);
}

ProfilingGroup* Profiler::GetGroup(std::string_view name) {
  if (ProfilingGroup* g = Find(name)) return g;
  auto* g = new ProfilingGroup();
  g->m_name = std::string(name);
  // When Add refuses the name, the new group is freed and whatever Find then gives is returned,
  // which may be null.
  if (!Add(name, g)) {
    delete g;
    return Find(name);
  }
  return g;
}

void Profiler::AddTime(std::string_view name, float seconds) {
  if (ProfilingGroup* g = GetGroup(name)) g->m_current += seconds;
}

void Profiler::BeginFrame() {
  if (!m_bEnabled) return;
  for (auto& kv : *this)
    if (kv.second) kv.second->m_current = 0.0f;
  m_frameStart = GetSeconds();
}

void Profiler::EndFrame() {
  if (!m_bEnabled) return;
  for (auto& kv : *this) {
    if (!kv.second) continue;
    kv.second->m_last = kv.second->m_current;
    kv.second->m_current = 0.0f;
  }
  m_lastFrame = GetSeconds() - m_frameStart;
}

ProfileScope::ProfileScope(std::string_view name) : m_name(name), m_start(GetSeconds()) {}

ProfileScope::~ProfileScope() { Profiler::GetInstance().AddTime(m_name, GetSeconds() - m_start); }

}  // namespace util
