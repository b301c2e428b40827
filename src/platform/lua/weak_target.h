#pragma once
// Base for objects that scripts may outlive (widgets, panels, states, items, minigames).
// Lua holds such an object through a liveness token; once the object is gone, a script call
// on it is a script error instead of a use of freed memory. No Lua header is needed here.
#include <cstdint>

namespace lua {

struct WeakToken {
  uint32_t refs = 1;
  bool alive = true;
};

inline void AddRef(WeakToken* t) { ++t->refs; }
inline void Release(WeakToken* t) {
  if (--t->refs == 0) delete t;
}

class WeakTarget {
 public:
  WeakTarget() = default;
  // A copy is another object: it gets its own token when needed.
  WeakTarget(const WeakTarget&) {}
  WeakTarget& operator=(const WeakTarget&) { return *this; }

  // From now on scripts see this object as deleted. Derived destructors may call it first
  // thing, so that nothing reaches the half-destroyed object.
  void InvalidateWeakRefs() {
    if (m_pWeakToken) {
      m_pWeakToken->alive = false;
      Release(m_pWeakToken);
      m_pWeakToken = nullptr;
    }
  }

  // The token, made on first use; holders call AddRef for their own reference.
  WeakToken* GetWeakToken() const {
    if (!m_pWeakToken) m_pWeakToken = new WeakToken;
    return m_pWeakToken;
  }

 protected:
  ~WeakTarget() { InvalidateWeakRefs(); }

 private:
  mutable WeakToken* m_pWeakToken = nullptr;
};

// A pointer to a WeakTarget that reads null once its object is gone.
template <class T>
class WeakPtr {
 public:
  WeakPtr() = default;
  explicit WeakPtr(T* object) { Reset(object); }
  WeakPtr(const WeakPtr& other) { Reset(other.Get()); }
  WeakPtr& operator=(const WeakPtr& other) {
    if (this != &other) Reset(other.Get());
    return *this;
  }
  ~WeakPtr() { Reset(nullptr); }

  void Reset(T* object) {
    if (m_pToken) Release(m_pToken);
    m_pToken = nullptr;
    m_pObject = object;
    if (!object) return;
    m_pToken = static_cast<const WeakTarget*>(object)->GetWeakToken();
    AddRef(m_pToken);
  }
  T* Get() const { return m_pToken && m_pToken->alive ? m_pObject : nullptr; }

 private:
  T* m_pObject = nullptr;
  WeakToken* m_pToken = nullptr;
};

}  // namespace lua
