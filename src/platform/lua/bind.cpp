#include "platform/lua/bind.h"

#include <array>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "foundation/log.h"
#include "foundation/strman.h"

namespace lua {
namespace detail {

struct ClassInfo {
  struct Link {
    ClassInfo* cls;
    CastFn cast;
  };
  const std::type_info* type = nullptr;
  std::string name;
  std::vector<Link> bases;    // upcasts
  std::vector<Link> derived;  // checked downcasts (polymorphic bases only)
  WeakToken* (*weak)(void*) = nullptr;
  // The metatables (full, light) as registry references of the state that registered the
  // class last (null once that state is closed): looked up by index, not by hashing a key.
  const void* cachedRegistry = nullptr;
  int refs[2] = {LUA_NOREF, LUA_NOREF};
};

namespace {

// Keys of our tables in metatables (addresses only).
char g_membersKey;
char g_methodsKey;

// The fast path of __index: methods are looked up in a plain table by the VM (and the JIT);
// properties and inherited members go to the C fallback.
const char kIndexChunk[] =
    "local methods, fallback = ...\n"
    "return function(self, key)\n"
    "  local m = methods[key]\n"
    "  if m ~= nil then return m end\n"
    "  return fallback(self, key)\n"
    "end\n";
char g_classTableKey;

// Kept to the program's end (never destroyed): a state closed by a static destructor still
// finds its classes.
std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>>& Types() {
  static auto* s_types = new std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>>;
  return *s_types;
}

ClassInfo* FindType(const std::type_info& t) {
  auto& m = Types();
  auto it = m.find(std::type_index(t));
  return it == m.end() ? nullptr : it->second.get();
}

struct Property {
  Entry get;
  Entry set;
  bool hasSet;
};

// The C++ callables behind one Lua name. Sets are shared by every state that registers the
// same ones and live as long as the program (their count is bounded by the registrations).
struct OverloadSet {
  std::string name;   // for messages
  bool ctor = false;  // called through the class table, which comes first
  std::vector<Entry> entries;
};

// Pushes the class's metatable in this state; false (nothing pushed) when not registered.
// The light one has no __gc: for values with trivial destructors and plain references,
// which need no finalizer (finalizers make the collector slower).
bool PushMetatable(lua_State* L, ClassInfo* cls, bool light = false) {
  if (cls->cachedRegistry && cls->cachedRegistry == lua_topointer(L, LUA_REGISTRYINDEX)) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->refs[light ? 1 : 0]);
  } else {
    lua_pushlightuserdata(L, reinterpret_cast<char*>(cls) + (light ? 1 : 0));
    lua_rawget(L, LUA_REGISTRYINDEX);
  }
  if (lua_istable(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

bool IsRegistered(lua_State* L, ClassInfo* cls) {
  if (!PushMetatable(L, cls)) return false;
  lua_pop(L, 1);
  return true;
}

const char* ClassName(ClassInfo* cls) { return cls->name.empty() ? cls->type->name() : cls->name.c_str(); }

void* Cast(ClassInfo* from, ClassInfo* to, void* p) {
  if (from == to) return p;
  for (const ClassInfo::Link& l : from->bases)
    if (void* r = Cast(l.cls, to, l.cast(p))) return r;
  return nullptr;
}

// Our userdata at idx (any class, alive or not), else null.
Header* OurObject(lua_State* L, int idx) {
  auto* h = static_cast<Header*>(lua_touserdata(L, idx));
  if (!h || lua_type(L, idx) != LUA_TUSERDATA) return nullptr;
  size_t len = lua_objlen(L, idx);
  if (len >= sizeof(Header) && h->magic == kValueMagic) return h;
  return len >= sizeof(Object) && h->magic == Object::kMagic ? h : nullptr;
}

// The full Object behind h, or null for a value stored after its header.
Object* Full(Header* h) { return h->magic == Object::kMagic ? static_cast<Object*>(h) : nullptr; }
void* Address(Header* h) {
  Object* o = Full(h);
  return o ? o->ptr : static_cast<void*>(h + 1);
}

bool IsDead(Header* h) {
  Object* o = Full(h);
  return o && o->token && !o->token->alive;
}

// The nearest class registered in this state, upwards from cls (breadth first).
bool NearestRegistered(lua_State* L, ClassInfo*& cls, void*& p) {
  std::vector<std::pair<ClassInfo*, void*>> queue{{cls, p}};
  for (size_t i = 0; i < queue.size(); ++i) {
    auto [c, q] = queue[i];
    if (IsRegistered(L, c)) {
      cls = c;
      p = q;
      return true;
    }
    for (const ClassInfo::Link& l : c->bases) queue.push_back({l.cls, l.cast(q)});
  }
  return false;
}

// Down the registered derived classes while the object is one of them.
void Descend(lua_State* L, ClassInfo*& cls, void*& p) {
  for (bool moved = true; moved;) {
    moved = false;
    for (const ClassInfo::Link& l : cls->derived) {
      if (!l.cast || !IsRegistered(L, l.cls)) continue;
      if (void* q = l.cast(p)) {
        cls = l.cls;
        p = q;
        moved = true;
        break;
      }
    }
  }
}

// "chunk:line: " of the nearest calling Lua code (a tail call leaves no frame of its own).
std::string Where(lua_State* L) {
  lua_Debug ar;
  for (int level = 1; level < 16 && lua_getstack(L, level, &ar); ++level) {
    if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0) return std::string(ar.short_src) + ":" + std::to_string(ar.currentline) + ": ";
  }
  return std::string();
}

void PushString(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }

void DescribeValue(lua_State* L, int idx, std::string& out) {
  if (Header* o = OurObject(L, idx)) {
    out += ClassName(o->cls);
    if (IsDead(o)) out += " (deleted)";
  } else {
    out += luaL_typename(L, idx);
  }
}

// Pushes the message for a call on a deleted object; false when no argument is one.
bool PushDeadError(lua_State* L, const char* what) {
  int top = lua_gettop(L);
  for (int i = 1; i <= top; ++i) {
    Header* o = OurObject(L, i);
    if (o && IsDead(o)) {
      PushString(L, Where(L) + "attempt to use a deleted " + ClassName(o->cls) + " object (in '" + what + "')");
      return true;
    }
  }
  return false;
}

// Replaces the text of an exception (on top) by the message naming the call; -1.
int ExceptionError(lua_State* L, const char* what) {
  std::string text = lua_tostring(L, -1);
  lua_pop(L, 1);
  PushString(L, Where(L) + "C++ exception in '" + what + "': " + text);
  return -1;
}

// Calls an entry whose arguments are the whole stack. Results pushed and their count,
// kNoMatch when the arguments do not fit, or -1 with an error message pushed.
int CallEntry(lua_State* L, const Entry& e, const char* what) {
  int n = e.call(L, e);
  return n == kThrew ? ExceptionError(L, what) : n;
}

// Pushes the message for a call that no overload takes.
int NoOverloadError(lua_State* L, const OverloadSet* set) {
  const char* name = set->name.c_str();
  if (PushDeadError(L, name)) return -1;
  std::string msg = Where(L) + "No matching overload found for '" + name + "', candidates:";
  for (const Entry& e : set->entries) {
    msg += "\n  ";
    msg += name;
    e.describe(msg);
  }
  msg += "\npassed: (";
  for (int i = 1, top = lua_gettop(L); i <= top; ++i) {
    if (i > 1) msg += ", ";
    DescribeValue(L, i, msg);
  }
  msg += ")";
  PushString(L, msg);
  return -1;
}

// Raises the error of a failed call (kNoMatch or kThrew).
[[gnu::noinline, gnu::cold]] int Fail(lua_State* L, const OverloadSet* set, int n) {
  if (n == kThrew) ExceptionError(L, set->name.c_str());
  else NoOverloadError(L, set);
  return lua_error(L);
}

// Calls the first overload that takes the arguments. The messages are built in functions of
// their own, so lua_error unwinds no C++ state.
int RunLoop(lua_State* L, const OverloadSet* set) {
  if (set->ctor) lua_remove(L, 1);  // the class table
  int top = lua_gettop(L);
  int n = kNoMatch;
  for (const Entry& e : set->entries) {
    if (e.arity == top && (n = e.call(L, e)) != kNoMatch) break;
  }
  return n >= 0 ? n : Fail(L, set, n);
}

int RunSet(lua_State* L, const void* set) { return RunLoop(L, static_cast<const OverloadSet*>(set)); }

// How a set is called: a set of one entry straight through the entry's own function.
struct Runner {
  RunFn run;
  const void* arg;
};
Runner RunnerOf(const OverloadSet* set) {
  if (!set->ctor && set->entries.size() == 1 && set->entries[0].alone) return {set->entries[0].alone, &set->entries[0]};
  return {&RunSet, set};
}

// Each set gets a C function of its own while these last, so that a call finds its set
// without reading an upvalue (the costliest step of a bound call); later sets go through a
// closure holding the set.
constexpr size_t kDirectSets = 4096;
Runner g_direct[kDirectSets];

template <size_t K>
int RunDirect(lua_State* L) {
  return g_direct[K].run(L, g_direct[K].arg);
}

template <size_t... K>
constexpr std::array<lua_CFunction, sizeof...(K)> DirectFunctions(std::index_sequence<K...>) {
  return {&RunDirect<K>...};
}
constexpr std::array<lua_CFunction, kDirectSets> kDirectFunctions = DirectFunctions(std::make_index_sequence<kDirectSets>{});

int RunClosure(lua_State* L) {
  Runner r = RunnerOf(static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1))));
  return r.run(L, r.arg);
}

struct SetRegistry {
  std::unordered_map<std::string, std::unique_ptr<OverloadSet>> byContent;
  std::unordered_map<lua_CFunction, const OverloadSet*> byFunction;  // the direct ones
  std::unordered_map<const OverloadSet*, lua_CFunction> functions;
  std::unordered_map<const Entry*, const OverloadSet*> byEntry;  // sets of one entry
};

SetRegistry& Sets() {
  static SetRegistry s_sets;
  return s_sets;
}

// The shared set with these entries, made on first use.
const OverloadSet* ShareSet(std::string name, bool ctor, std::vector<Entry> entries) {
  std::string key = std::string(ctor ? "c" : "f") + name + '\0';
  key.append(reinterpret_cast<const char*>(entries.data()), entries.size() * sizeof(Entry));
  SetRegistry& r = Sets();
  auto& slot = r.byContent[key];
  if (!slot) {
    slot = std::make_unique<OverloadSet>(OverloadSet{std::move(name), ctor, std::move(entries)});
    if (slot->entries.size() == 1) r.byEntry[&slot->entries[0]] = slot.get();
    size_t used = r.byFunction.size();
    if (used < kDirectSets) {
      g_direct[used] = RunnerOf(slot.get());
      r.byFunction[kDirectFunctions[used]] = slot.get();
      r.functions[slot.get()] = kDirectFunctions[used];
    }
  }
  return slot.get();
}

void PushSet(lua_State* L, const OverloadSet* set) {
  SetRegistry& r = Sets();
  auto it = r.functions.find(set);
  if (it != r.functions.end()) {
    lua_pushcfunction(L, it->second);
  } else {
    lua_pushlightuserdata(L, const_cast<OverloadSet*>(set));
    lua_pushcclosure(L, &RunClosure, 1);
  }
}

// The set behind the function at idx; null when it is none of ours.
const OverloadSet* SetAt(lua_State* L, int idx) {
  lua_CFunction f = lua_tocfunction(L, idx);
  if (!f) return nullptr;
  if (f == &RunClosure && lua_getupvalue(L, idx, 1)) {
    auto* set = static_cast<const OverloadSet*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return set;
  }
  auto& byFunction = Sets().byFunction;
  auto it = byFunction.find(f);
  return it == byFunction.end() ? nullptr : it->second;
}

int NoCtorImpl(lua_State* L) {
  PushString(L, Where(L) + "class '" + lua_tostring(L, lua_upvalueindex(1)) + "' has no constructor");
  return -1;
}

int NoCtor(lua_State* L) {
  NoCtorImpl(L);
  return lua_error(L);
}

// Looks the key (at 2) up in the members of cls's bases; the value pushed, or false.
bool FindInherited(lua_State* L, ClassInfo* cls) {
  for (const ClassInfo::Link& l : cls->bases) {
    if (PushMetatable(L, l.cls)) {
      lua_pushlightuserdata(L, &g_membersKey);
      lua_rawget(L, -2);
      lua_pushvalue(L, 2);
      lua_rawget(L, -2);
      if (!lua_isnil(L, -1)) {
        lua_replace(L, -3);
        lua_pop(L, 1);
        return true;
      }
      lua_pop(L, 3);
    }
    if (FindInherited(L, l.cls)) return true;
  }
  return false;
}

// Pushes the member named by the key at 2 for the object at 1 (own members are upvalue 1).
// An inherited method is remembered in the class's methods table (upvalue 2, when present),
// so the next lookup takes the fast path.
bool FindMember(lua_State* L) {
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (!lua_isnil(L, -1)) return true;
  lua_pop(L, 1);
  Header* o = OurObject(L, 1);
  if (!o || !FindInherited(L, o->cls)) return false;
  if (lua_isfunction(L, -1) && lua_istable(L, lua_upvalueindex(2))) {
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -2);
    lua_rawset(L, lua_upvalueindex(2));
  }
  return true;
}

const char* KeyName(lua_State* L, int idx) {
  const char* k = lua_type(L, idx) == LUA_TSTRING ? lua_tostring(L, idx) : luaL_typename(L, idx);
  return k ? k : "?";
}

int IndexImpl(lua_State* L) {
  if (!FindMember(L)) {
    lua_pushnil(L);
    return 1;
  }
  if (lua_type(L, -1) != LUA_TUSERDATA) return 1;  // a method
  // (object, key, property): the getter reads the object at 1 and pushes the value.
  auto* prop = static_cast<Property*>(lua_touserdata(L, -1));
  const char* what = KeyName(L, 2);
  int n = CallEntry(L, prop->get, what);
  if (n == kNoMatch) {
    if (!PushDeadError(L, what)) PushString(L, Where(L) + "cannot read property '" + what + "'");
    return -1;
  }
  return n;
}

int Index(lua_State* L) {
  int n = IndexImpl(L);
  if (n < 0) return lua_error(L);
  return n;
}

int NewIndexImpl(lua_State* L) {
  Header* o = OurObject(L, 1);
  Property* prop = nullptr;
  if (FindMember(L) && lua_type(L, -1) == LUA_TUSERDATA) prop = static_cast<Property*>(lua_touserdata(L, -1));
  lua_settop(L, 3);
  if (!prop || !prop->hasSet) {
    PushString(L, Where(L) + "'" + KeyName(L, 2) + "' is not a writable property of " + (o ? ClassName(o->cls) : "?"));
    return -1;
  }
  lua_pushvalue(L, 2);
  lua_remove(L, 2);  // (object, value, key)
  const char* what = KeyName(L, 3);
  int n = CallEntry(L, prop->set, what);
  if (n == kNoMatch) {
    if (PushDeadError(L, what)) return -1;
    std::string msg = Where(L) + "wrong value for property '" + what + "': expected ";
    prop->set.describe(msg);
    msg += ", passed (";
    DescribeValue(L, 1, msg);
    msg += ", ";
    DescribeValue(L, 2, msg);
    msg += ")";
    PushString(L, msg);
    return -1;
  }
  return n < 0 ? -1 : 0;
}

int NewIndex(lua_State* L) {
  int n = NewIndexImpl(L);
  if (n < 0) return lua_error(L);
  return 0;
}

int Gc(lua_State* L) {
  Header* h = OurObject(L, 1);
  Object* o = h ? Full(h) : nullptr;
  if (!o) return 0;
  if (o->destroy) {
    void (*destroy)(void*) = o->destroy;
    o->destroy = nullptr;
    destroy(o->destroyArg);
  }
  if (o->token) {
    Release(o->token);
    o->token = nullptr;
  }
  return 0;
}

int ToString(lua_State* L) {
  Header* o = OurObject(L, 1);
  if (!o) return 0;
  char buf[64];
  std::snprintf(buf, sizeof(buf), IsDead(o) ? " (deleted)" : " (%p)", Address(o));
  lua_pushstring(L, ClassName(o->cls));
  lua_pushstring(L, buf);
  lua_concat(L, 2);
  return 1;
}

// Adds an entry to the overload set stored under key in the table at t (absolute index).
void AddToTable(lua_State* L, int t, const char* key, const Entry& e, bool ctor, const std::string& display) {
  std::vector<Entry> entries;
  lua_getfield(L, t, key);
  const OverloadSet* old = SetAt(L, -1);
  if (old && old->ctor == ctor) entries = old->entries;
  entries.push_back(e);
  PushSet(L, ShareSet(display, ctor, std::move(entries)));
  lua_setfield(L, t, key);
  lua_settop(L, t);
}

// Pushes the class's metatable, logging when the class was never registered here.
bool NeedMetatable(lua_State* L, ClassInfo* cls) {
  if (PushMetatable(L, cls)) return true;
  LOG_ERROR << "Lua class " << ClassName(cls) << " is used before it is registered";
  return false;
}

}  // namespace

ClassInfo* GetClassInfo(const std::type_info& type) {
  auto& m = Types();
  auto& slot = m[std::type_index(type)];
  if (!slot) {
    slot = std::make_unique<ClassInfo>();
    slot->type = &type;
  }
  return slot.get();
}

void SetWeakGetter(ClassInfo* cls, WeakToken* (*get)(void*)) { cls->weak = get; }

void AddBase(ClassInfo* derived, ClassInfo* base, CastFn up, CastFn down) {
  for (const ClassInfo::Link& l : derived->bases)
    if (l.cls == base) return;
  derived->bases.push_back({base, up});
  base->derived.push_back({derived, down});
}

void AppendClassName(std::string& out, ClassInfo* cls) { out += ClassName(cls); }

void DescribeArgs(std::string& out, const NameFn* names) {
  out += "(";
  for (const NameFn* n = names; *n; ++n) {
    if (n != names) out += ", ";
    (*n)(out);
  }
  out += ")";
}

void* CastObject(ClassInfo* cls, void* p, ClassInfo* target) { return Cast(cls, target, p); }

void FailAlone(lua_State* L, const Entry* e, int n) {
  Fail(L, Sets().byEntry.at(e), n);
  std::abort();  // Fail does not return
}

int Threw(lua_State* L, const std::exception& ex) {
  lua_pushstring(L, ex.what());
  return kThrew;
}

void PushObject(lua_State* L, void* p, ClassInfo* staticCls, const std::type_info* dynType, void* mostDerived,
                void (*destroy)(void*)) {
  ClassInfo* cls = nullptr;
  void* ptr = nullptr;
  if (dynType) {
    ClassInfo* d = FindType(*dynType);
    if (d && PushMetatable(L, d, !destroy && !d->weak)) {
      cls = d;
      ptr = mostDerived;
    }
  } else if (PushMetatable(L, staticCls, !destroy && !staticCls->weak)) {
    cls = staticCls;
    ptr = p;
  }
  if (!cls) {
    cls = staticCls;
    ptr = p;
    if (!NearestRegistered(L, cls, ptr)) {
      LOG_ERROR << "Lua class " << ClassName(staticCls) << " is not registered";
      if (destroy) destroy(p);
      lua_pushnil(L);
      return;
    }
    if (dynType) Descend(L, cls, ptr);
    PushMetatable(L, cls, !destroy && !cls->weak);
  }
  auto* o = static_cast<Object*>(lua_newuserdata(L, sizeof(Object)));
  o->magic = Object::kMagic;
  o->ptr = ptr;
  o->cls = cls;
  o->token = nullptr;
  o->destroy = destroy;
  o->destroyArg = p;
  if (!destroy && cls->weak) {
    o->token = cls->weak(ptr);
    AddRef(o->token);
  }
  lua_insert(L, -2);
  lua_setmetatable(L, -2);
}

[[gnu::noinline, gnu::cold]] void* NotRegistered(lua_State* L, ClassInfo* cls) {
  LOG_ERROR << "Lua class " << ClassName(cls) << " is not registered";
  lua_pop(L, 1);
  lua_pushnil(L);
  return nullptr;
}

void* NewValue(lua_State* L, ClassInfo* cls, size_t size, size_t align, bool needsGc) {
  if (!needsGc && align <= alignof(Header)) {
    auto* h = static_cast<Header*>(lua_newuserdata(L, sizeof(Header) + size));
    if (!PushMetatable(L, cls, true)) return NotRegistered(L, cls);
    h->magic = kValueMagic;
    h->cls = cls;
    lua_setmetatable(L, -2);
    return h + 1;
  }
  size_t extra = align > alignof(Object) ? align - 1 : 0;
  auto* o = static_cast<Object*>(lua_newuserdata(L, sizeof(Object) + size + extra));
  if (!PushMetatable(L, cls, !needsGc)) return NotRegistered(L, cls);
  uintptr_t at = reinterpret_cast<uintptr_t>(o + 1);
  at = (at + align - 1) & ~(static_cast<uintptr_t>(align) - 1);
  o->magic = Object::kMagic;
  o->ptr = reinterpret_cast<void*>(at);
  o->cls = cls;
  o->token = nullptr;
  o->destroy = nullptr;
  o->destroyArg = nullptr;
  lua_setmetatable(L, -2);
  return o->ptr;
}

void SetDestroy(lua_State* L, void (*destroy)(void*), void* p) {
  auto* o = static_cast<Object*>(lua_touserdata(L, -1));
  o->destroy = destroy;
  o->destroyArg = p;
}

namespace {

// Forgets the cached metatables of a state being closed (the __gc of a registry value), so
// that a later state at the same address never reads its references.
int ForgetState(lua_State* L) {
  const void* registry = lua_topointer(L, LUA_REGISTRYINDEX);
  for (auto& [type, cls] : Types())
    if (cls->cachedRegistry == registry) cls->cachedRegistry = nullptr;
  return 0;
}

char g_closeGuardKey;

void CacheMetatables(lua_State* L, ClassInfo* cls) {
  lua_pushlightuserdata(L, &g_closeGuardKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  bool guarded = !lua_isnil(L, -1);
  lua_pop(L, 1);
  if (!guarded) {
    lua_pushlightuserdata(L, &g_closeGuardKey);
    lua_newuserdata(L, 1);
    lua_newtable(L);
    lua_pushcfunction(L, &ForgetState);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
  for (int light = 0; light < 2; ++light) {
    lua_pushlightuserdata(L, reinterpret_cast<char*>(cls) + light);
    lua_rawget(L, LUA_REGISTRYINDEX);
    cls->refs[light] = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  cls->cachedRegistry = lua_topointer(L, LUA_REGISTRYINDEX);
}

}  // namespace

void RegisterClass(lua_State* L, ClassInfo* cls, const char* name) {
  if (cls->name.empty()) cls->name = name;
  if (IsRegistered(L, cls)) return;
  int top = lua_gettop(L);
  lua_newtable(L);  // metatable
  int mt = lua_gettop(L);
  lua_newtable(L);  // members: methods and properties
  int members = lua_gettop(L);
  lua_pushlightuserdata(L, &g_membersKey);
  lua_pushvalue(L, members);
  lua_rawset(L, mt);
  lua_newtable(L);  // methods only, for the fast path
  int methods = lua_gettop(L);
  lua_pushlightuserdata(L, &g_methodsKey);
  lua_pushvalue(L, methods);
  lua_rawset(L, mt);
  if (luaL_loadbuffer(L, kIndexChunk, sizeof(kIndexChunk) - 1, "=bind") != 0) lua_error(L);
  lua_pushvalue(L, methods);
  lua_pushvalue(L, members);
  lua_pushvalue(L, methods);
  lua_pushcclosure(L, &Index, 2);
  lua_call(L, 2, 1);
  lua_setfield(L, mt, "__index");
  lua_pushvalue(L, members);
  lua_pushcclosure(L, &NewIndex, 1);
  lua_setfield(L, mt, "__newindex");
  lua_settop(L, mt);
  lua_pushcfunction(L, &Gc);
  lua_setfield(L, mt, "__gc");
  lua_pushcfunction(L, &ToString);
  lua_setfield(L, mt, "__tostring");
  // Hidden from scripts, so that no script replaces the __gc.
  lua_pushboolean(L, 0);
  lua_setfield(L, mt, "__metatable");
  // The global class table; calling it constructs.
  lua_newtable(L);
  lua_newtable(L);
  lua_pushstring(L, name);
  lua_pushcclosure(L, &NoCtor, 1);
  lua_setfield(L, -2, "__call");
  lua_setmetatable(L, -2);
  lua_pushlightuserdata(L, &g_classTableKey);
  lua_pushvalue(L, -2);
  lua_rawset(L, mt);
  lua_setglobal(L, name);
  lua_pushlightuserdata(L, cls);
  lua_pushvalue(L, mt);
  lua_rawset(L, LUA_REGISTRYINDEX);
  // The light twin: the same fields without __gc.
  lua_pushlightuserdata(L, reinterpret_cast<char*>(cls) + 1);
  lua_newtable(L);
  lua_pushnil(L);
  while (lua_next(L, mt)) {
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, -4);
  }
  lua_pushnil(L);
  lua_setfield(L, -2, "__gc");
  lua_rawset(L, LUA_REGISTRYINDEX);
  CacheMetatables(L, cls);
  lua_settop(L, top);
}

void AddEntry(lua_State* L, ClassInfo* cls, Slot slot, const char* name, const Entry& e) {
  int top = lua_gettop(L);
  if (!NeedMetatable(L, cls)) return;
  std::string display = ClassName(cls);
  if (slot == MEMBERS) {
    int mt = lua_gettop(L);
    lua_pushlightuserdata(L, &g_membersKey);
    lua_rawget(L, mt);
    AddToTable(L, lua_gettop(L), name, e, false, display + ":" + name);
    lua_pushlightuserdata(L, &g_methodsKey);
    lua_rawget(L, mt);
    lua_getfield(L, -2, name);
    lua_setfield(L, -2, name);
  } else if (slot == META) {
    int mt = lua_gettop(L);
    AddToTable(L, mt, name, e, false, display + "." + name);
    PushMetatable(L, cls, true);
    lua_getfield(L, mt, name);
    lua_setfield(L, -2, name);
  } else {
    lua_pushlightuserdata(L, &g_classTableKey);
    lua_rawget(L, -2);
    lua_getmetatable(L, -1);
    AddToTable(L, lua_gettop(L), "__call", e, true, display);
  }
  lua_settop(L, top);
}

void AddRaw(lua_State* L, ClassInfo* cls, const char* name, lua_CFunction f) {
  int top = lua_gettop(L);
  if (!NeedMetatable(L, cls)) return;
  int mt = lua_gettop(L);
  for (char* key : {&g_membersKey, &g_methodsKey}) {
    lua_pushlightuserdata(L, key);
    lua_rawget(L, mt);
    lua_pushcfunction(L, f);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
  }
  lua_settop(L, top);
}

void AddProperty(lua_State* L, ClassInfo* cls, const char* name, const Entry& get, const Entry* set) {
  int top = lua_gettop(L);
  if (!NeedMetatable(L, cls)) return;
  lua_pushlightuserdata(L, &g_membersKey);
  lua_rawget(L, -2);
  auto* p = static_cast<Property*>(lua_newuserdata(L, sizeof(Property)));
  std::memcpy(static_cast<void*>(&p->get), &get, sizeof(Entry));
  std::memset(static_cast<void*>(&p->set), 0, sizeof(Entry));
  if (set) std::memcpy(static_cast<void*>(&p->set), set, sizeof(Entry));
  p->hasSet = set != nullptr;
  lua_setfield(L, -2, name);
  lua_pushlightuserdata(L, &g_methodsKey);  // a property hides a method of the same name
  lua_rawget(L, top + 1);
  lua_pushnil(L);
  lua_setfield(L, -2, name);
  lua_settop(L, top);
}

void AddGlobal(lua_State* L, const char* name, const Entry& e) {
  int top = lua_gettop(L);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  AddToTable(L, lua_gettop(L), name, e, false, name);
  lua_settop(L, top);
}

}  // namespace detail

std::u16string Converter<std::u16string>::Get(lua_State* L, int idx) {
  size_t n = 0;
  const char* p = lua_tolstring(L, idx, &n);
  return lang::Utf8ToWide(std::string_view(p, n));
}

void Converter<std::u16string>::Push(lua_State* L, const std::u16string& s) {
  std::string u = lang::WideToUtf8(s);
  lua_pushlstring(L, u.data(), u.size());
}

}  // namespace lua
