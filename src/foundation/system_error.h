#pragma once
#include <cstdint>
#include <deque>
#include <functional>

namespace util {

// Queue of platform error codes drained one a frame by the game-flow step.
class SystemError {
 public:
  using Callback = std::function<void(int32_t code, const char* name, uintptr_t user)>;
  static SystemError& GetInstance();

  void Post(int32_t code) { m_queue.push_back(code); }
  void Update();
  static const char* GetErrorName(int32_t code);
  void SetCallback(Callback cb, uintptr_t user) {
    m_callback = std::move(cb);
    m_user = user;
  }
  size_t Pending() const { return m_queue.size(); }

 private:
  SystemError() = default;
  Callback m_callback;
  uintptr_t m_user = 0;
  std::deque<int32_t> m_queue;
};

}  // namespace util
