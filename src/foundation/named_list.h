#pragma once
// An ordered list of named items keyed by the name hash; the children of a widget.
#include <cstdint>
#include <list>
#include <string_view>
#include <type_traits>

#include "foundation/named_set.h"

namespace num {

// T is a pointer to an item type. Owning lists delete their items on Remove (when asked),
// Clear and destruction.
template <typename T>
class NamedList {
  static_assert(std::is_pointer_v<T>, "NamedList holds pointers");

 public:
  struct Node {
    T item;
    uint32_t hash;
  };
  using List = std::list<Node>;

  NamedList() = default;
  NamedList(const NamedList&) = delete;
  NamedList& operator=(const NamedList&) = delete;
  virtual ~NamedList() { Clear(); }

  // Appends at the end; false when the name's hash is already listed.
  bool Add(std::string_view name, T item) { return Put(Hash(name), item, false); }
  // As Add, at the front.
  bool Insert(std::string_view name, T item) { return Put(Hash(name), item, true); }

  T Find(std::string_view name) const { return FindHash(Hash(name)); }
  T FindHash(uint32_t h) const {
    for (const Node& n : m_nodes)
      if (n.hash == h) return n.item;
    return nullptr;
  }
  bool Contains(std::string_view name) const {
    uint32_t h = Hash(name);
    for (const Node& n : m_nodes)
      if (n.hash == h) return true;
    return false;
  }

  // Removes the first node with the name's hash; deletes its item when asked and owning.
  void Remove(std::string_view name, bool deleteItem) { RemoveHash(Hash(name), deleteItem); }
  void RemoveHash(uint32_t h, bool deleteItem) {
    for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it) {
      if (it->hash != h) continue;
      T item = it->item;
      m_nodes.erase(it);
      if (deleteItem && m_bOwns) delete item;
      return;
    }
  }

  // Deletes every item when owning, then removes all nodes.
  void Clear() {
    List old;
    old.swap(m_nodes);  // items may touch the list while being deleted
    if (m_bOwns)
      for (Node& n : old) delete n.item;
  }

  uint32_t Hash(std::string_view name) const { return HashName(name, m_bIgnoreCase); }
  size_t Count() const { return m_nodes.size(); }
  bool Empty() const { return m_nodes.empty(); }

  // Front to back (first added first); rbegin/rend go back to front.
  typename List::iterator begin() { return m_nodes.begin(); }
  typename List::iterator end() { return m_nodes.end(); }
  typename List::const_iterator begin() const { return m_nodes.begin(); }
  typename List::const_iterator end() const { return m_nodes.end(); }
  typename List::reverse_iterator rbegin() { return m_nodes.rbegin(); }
  typename List::reverse_iterator rend() { return m_nodes.rend(); }
  typename List::const_reverse_iterator rbegin() const { return m_nodes.rbegin(); }
  typename List::const_reverse_iterator rend() const { return m_nodes.rend(); }
  List& Nodes() { return m_nodes; }
  const List& Nodes() const { return m_nodes; }

  void SetOwns(bool owns) { m_bOwns = owns; }
  bool Owns() const { return m_bOwns; }
  void SetIgnoreCase(bool ic) { m_bIgnoreCase = ic; }
  bool IgnoresCase() const { return m_bIgnoreCase; }

 private:
  bool Put(uint32_t h, T item, bool front) {
    for (const Node& n : m_nodes)
      if (n.hash == h) return false;
    if (front)
      m_nodes.push_front(Node{item, h});
    else
      m_nodes.push_back(Node{item, h});
    return true;
  }

  List m_nodes;
  bool m_bOwns = true;
  bool m_bIgnoreCase = true;
};

}  // namespace num
