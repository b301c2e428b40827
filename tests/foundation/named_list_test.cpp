/*
 * Exercises num::NamedList and num::NamedSet, containers keyed by a hash of a name, using pointer
 * items whose virtual destructor writes each deletion into a shared log. By default, lookups and
 * duplicate checks ignore case; SetIgnoreCase(false) turns that off. Add appends an item and
 * Insert puts it first. An owning container deletes items on Remove(name, true) and when it is
 * destroyed, while SetOwns(false) stops all of those deletions.
 */
#include "foundation/named_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/named_set.h"

namespace {

struct Item {
  // The optional log lets a test see which items died and in what order; an item built without a
  // log records nothing.
  explicit Item(std::string n, std::vector<std::string>* log = nullptr) : name(std::move(n)), deaths(log) {}
  // Virtual so that deleting a Derived through the containers' Item* still runs this destructor
  // and logs the name.
  virtual ~Item() {
    if (deaths) deaths->push_back(name);
  }
  std::string name;
  std::vector<std::string>* deaths;
};
struct Derived : Item {
  using Item::Item;
};

// Collects names in forward iteration order; each node exposes the stored pointer as item.
std::vector<std::string> Names(const num::NamedList<Item*>& list) {
  std::vector<std::string> out;
  for (const auto& node : list) out.push_back(node.item->name);
  return out;
}

TEST(NamedList, OrderCaseAndDuplicates) {
  num::NamedList<Item*> list;
  EXPECT_TRUE(list.Add("b", new Item("b")));
  EXPECT_TRUE(list.Add("c", new Item("c")));
  EXPECT_TRUE(list.Insert("a", new Item("a")));  // at the front
  Item dup("dup");
  EXPECT_FALSE(list.Add("B", &dup));  // same hash ignoring case: refused, not owned
  EXPECT_FALSE(list.Insert("C", &dup));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(list.Find("C")->name, "c");
  EXPECT_EQ(list.Find("zzz"), nullptr);

  std::vector<std::string> backwards;
  for (auto it = list.rbegin(); it != list.rend(); ++it) backwards.push_back(it->item->name);
  EXPECT_EQ(backwards, (std::vector<std::string>{"c", "b", "a"}));

  // With case kept and ownership off, two names differing only in case both go in, and the same
  // stack item can be stored twice without ever being deleted.
  num::NamedList<Item*> cs;
  cs.SetIgnoreCase(false);
  cs.SetOwns(false);
  EXPECT_TRUE(cs.Add("Title", &dup));
  EXPECT_TRUE(cs.Add("TITLE", &dup));
  EXPECT_EQ(cs.Count(), 2u);
}

TEST(NamedList, RemoveAndClearOwnership) {
  std::vector<std::string> deaths;
  {
    num::NamedList<Item*> list;
    list.Add("keep", new Derived("keep", &deaths));
    Item* detached = new Item("detached", &deaths);
    list.Add("detached", detached);
    list.Add("gone", new Item("gone", &deaths));
    // The lookup ignores case, so "GONE" finds "gone", and the true flag deletes it at once.
    list.Remove("GONE", true);
    EXPECT_EQ(deaths, (std::vector<std::string>{"gone"}));
    list.Remove("detached", false);  // taken out, still alive
    list.Remove("never", true);      // nothing happens
    EXPECT_EQ(Names(list), (std::vector<std::string>{"keep"}));
    delete detached;
  }  // the destructor deletes the rest through the virtual destructor
  // The order is "gone" from Remove, then "detached" from the test's own delete, then "keep" from
  // the list's destructor.
  EXPECT_EQ(deaths, (std::vector<std::string>{"gone", "detached", "keep"}));

  deaths.clear();
  Item outside("outside", &deaths);
  {
    num::NamedList<Item*> borrowed;
    borrowed.SetOwns(false);
    borrowed.Add("outside", &outside);
    borrowed.Remove("outside", true);  // not owning: never deletes
    borrowed.Add("outside", &outside);
    borrowed.Clear();
    EXPECT_TRUE(borrowed.Empty());
  }
  EXPECT_TRUE(deaths.empty());
}

TEST(NamedSet, RemoveDeletesOnlyWhenAskedAndOwning) {
  std::vector<std::string> deaths;
  num::NamedSet<Item*> set;
  Item* kept = new Item("kept", &deaths);
  set.Add("kept", kept);
  set.Add("dropped", new Derived("dropped", &deaths));
  set.Remove("DROPPED", true);
  set.Remove("kept", false);
  set.Remove("absent", true);
  EXPECT_EQ(deaths, (std::vector<std::string>{"dropped"}));
  // Remove(name, false) took kept out without deleting it, so the pointer is still valid and is
  // stored again below.
  EXPECT_EQ(set.Count(), 0u);
  EXPECT_EQ(set.Find(""), nullptr);
  EXPECT_TRUE(set.Add("", kept));  // the empty name is hash 17
  EXPECT_EQ(set.FindHash(17u), kept);
}

}  // namespace
