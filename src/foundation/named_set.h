#pragma once
// Registries keyed by the 32-bit hash of a name; the name itself is never stored.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <algorithm>
#include <unordered_map>
#include <vector>

// h = 17, then h = h * 65599 ^ c for each char (sign-extended), upper-casing a..z when asked.
inline uint32_t HashName(std::string_view name, bool caseInsensitive = true) {
  uint32_t h = 17u;
  for (char ch : name) {
    if (ch == '\0') break;
    int32_t c = static_cast<signed char>(ch);
    if (caseInsensitive && c >= 'a' && c <= 'z') c -= 'a' - 'A';
    h = (h * 65599u) ^ static_cast<uint32_t>(c);
  }
  return h;
}

inline uint32_t HashName(const char* name, bool caseInsensitive = true) {
  return HashName(std::string_view(name ? name : ""), caseInsensitive);
}

// Fuzz builds leave the byte loop uninstrumented: it has no branch worth exploring and
// would dominate the run time of every target that checks a whole file.
#if defined(__clang__)
#define OSTREL_NO_FUZZ_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define OSTREL_NO_FUZZ_COVERAGE
#endif

// h: the hash of the bytes before these, so that a hash can be taken in pieces.
OSTREL_NO_FUZZ_COVERAGE inline uint32_t HashBytes(const void* data, size_t size, uint32_t h = 17u) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h * 65599u) ^ p[i];
  return h;
}

namespace num {

constexpr uint32_t kGuardWord = 0xC0FFEB01u;

// T is a pointer to an item type. Owning sets delete their items on Clear and destruction.
template <typename T>
class NamedSet {
  static_assert(std::is_pointer_v<T>, "NamedSet holds pointers");

 public:
  using Map = std::unordered_map<uint32_t, T>;

  NamedSet() = default;
  NamedSet(const NamedSet&) = delete;
  NamedSet& operator=(const NamedSet&) = delete;
  virtual ~NamedSet() {
    if (m_bOwns) Clear();
  }

  bool Add(std::string_view name, T item) { return AddHash(Hash(name), item); }
  bool AddHash(uint32_t h, T item) {
    auto it = m_map.find(h);
    if (it != m_map.end()) {
      if (it->second) return false;
      it->second = item;
      return true;
    }
    m_map.emplace(h, item);
    return true;
  }

  T Find(std::string_view name) const { return FindHash(Hash(name)); }
  T FindHash(uint32_t h) const {
    auto it = m_map.find(h);
    return it == m_map.end() ? nullptr : it->second;
  }

  void Remove(std::string_view name, bool deleteItem) { RemoveHash(Hash(name), deleteItem); }
  void RemoveHash(uint32_t h, bool deleteItem) {
    auto it = m_map.find(h);
    if (it == m_map.end()) return;
    T item = it->second;
    m_map.erase(it);
    if (deleteItem && m_bOwns) delete item;
  }

  void Clear() {
    if (m_bOwns) {
      // Items may touch the set while being deleted: detach them first.
      Map old;
      old.swap(m_map);
      for (auto& kv : old) delete kv.second;
    }
    Map().swap(m_map);
  }

  uint32_t Hash(std::string_view name) const { return HashName(name, m_bCaseInsensitive); }
  size_t Count() const { return m_map.size(); }
  bool Empty() const { return m_map.empty(); }

  typename Map::iterator begin() { return m_map.begin(); }
  typename Map::iterator end() { return m_map.end(); }
  typename Map::const_iterator begin() const { return m_map.begin(); }
  typename Map::const_iterator end() const { return m_map.end(); }

  // Items in an order that does not depend on the hash map (by hash value).
  std::vector<T> SortedItems() const {
    std::vector<std::pair<uint32_t, T>> v(m_map.begin(), m_map.end());
    std::sort(v.begin(), v.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<T> out;
    out.reserve(v.size());
    for (auto& kv : v) out.push_back(kv.second);
    return out;
  }

  void SetOwns(bool owns) { m_bOwns = owns; }
  bool Owns() const { return m_bOwns; }
  void SetCaseInsensitive(bool ci) { m_bCaseInsensitive = ci; }
  bool IsCaseInsensitive() const { return m_bCaseInsensitive; }

 private:
  uint32_t m_frontGuard = kGuardWord;
  Map m_map;
  bool m_bOwns = true;
  bool m_bCaseInsensitive = true;
  uint32_t m_backGuard = kGuardWord;
};

}  // namespace num
