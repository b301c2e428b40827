#pragma once
// A count-down timer: its owner sets duration and remaining to the same period to start it.
namespace math {

class Counter {
 public:
  Counter() = default;
  explicit Counter(float period) : m_duration(period), m_remaining(period) {}
  virtual ~Counter() = default;

  virtual void Advance(float dt) { m_remaining -= dt; }
  // Advance, then a remaining below -0.00001 becomes -0.00001.
  virtual void Update(float dt) {
    Advance(dt);
    if (m_remaining < -0.00001f) m_remaining = -0.00001f;
  }
  bool IsDone() const { return m_remaining < 0.0f; }
  // 1 - remaining / duration, clamped to 0..1.
  float GetProgress() const {
    float p = 1.0f - m_remaining / m_duration;
    if (!(p >= 0.0f)) return 0.0f;
    return p > 1.0f ? 1.0f : p;
  }
  float GetDuration() const { return m_duration; }
  float GetRemaining() const { return m_remaining; }
  void SetRemaining(float r) { m_remaining = r; }
  void Start(float period) {
    m_duration = period;
    m_remaining = period;
  }

  float m_duration = 0.0f;
  float m_remaining = 0.0f;
};

}  // namespace math
