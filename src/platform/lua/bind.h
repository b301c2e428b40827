#pragma once
// The binder: C++ classes and functions made visible to Lua.
//
//   lua::Class<Vec2>(L, "Vec2")
//       .Ctor<>().Ctor<float, float>()          // Vec2(), Vec2(1, 2); overloads by arity
//       .Prop("x", &Vec2::x)                    // read-write data member
//       .Prop("len", &Vec2::Length)             // read-only, through a getter
//       .Prop("pos", &W::GetPos, &W::SetPos)    // getter and setter
//       .Method("Length", &Vec2::Length)        // member function (virtual ones dispatch)
//       .Method("Scale", &ScaleVec)             // free function, object first
//       .Operator("__add", +[](const Vec2& a, const Vec2& b) { return a + b; });
//   lua::Class<Button>(L, "Button").Base<Widget>();   // single or multiple inheritance
//   lua::Def(L, "DelayScript", &DelayScript);          // global function; Def again = overload
//   lua::Def(L, "Create", &Create, lua::adopt);        // Lua owns the returned object
//   lua::Push(L, pWidget);                             // any registered object
//
// Rules:
// - A bound function returning a pointer or a non-const reference gives Lua a non-owning
//   reference; a class value or const reference is copied into the userdata. lua::Push(L, p)
//   of a pointer is a reference, lua::Push(L, value) a copy. Null pointers are nil both ways.
// - Register every class and function before scripts run (inherited methods are cached).
// - An object reaches Lua as the most-derived class registered in that state for its dynamic
//   type, whatever the declared type (falling back to the nearest registered base).
// - Classes derived from lua::WeakTarget reach Lua through a liveness token: a call on a
//   deleted object is a script error, never a use of freed memory.
// - Overloads are chosen by argument count, then argument types. A wrong call is a Lua error
//   ("No matching overload found ...") with the script's chunk and line; C++ exceptions stop
//   at the bound function and become Lua errors too.
// - Extra argument types: specialize lua::Converter<T> (Check, Get, Push, Name).
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/lua/weak_target.h"

namespace lua {

inline constexpr struct AdoptTag {
} adopt{};

// Any Lua value as an argument: the state and the stack index (valid during the call).
struct StackValue {
  lua_State* L = nullptr;
  int index = 0;
};

namespace detail {

struct ClassInfo;
using CastFn = void* (*)(void*);

// The head of every bound object's userdata: tells ours from any other, and the class.
struct Header {
  uint64_t magic;  // kMagic (an Object follows) or kValueMagic (the value follows)
  ClassInfo* cls;
};
inline constexpr uint64_t kValueMagic = 0x6a624f6e69426c76ull;

// References, owned objects, and values that need a destructor or more than 8-byte
// alignment. A value with a trivial destructor (a Vec2) follows its Header directly, so
// temporaries cost the collector and the caches fewer bytes.
struct Object : Header {
  static constexpr uint64_t kMagic = 0x6a624f6e69426c75ull;
  void* ptr;               // the object, as its class `cls`
  WeakToken* token;        // liveness of a weak reference; null otherwise
  void (*destroy)(void*);  // owned objects: destructor or delete; null for references
  void* destroyArg;
};

struct Entry;
// Checks the arguments and calls: the count of results pushed, kNoMatch (nothing pushed,
// nothing called) when an argument does not fit, or kThrew with the text of a C++ exception
// pushed.
using CallFn = int (*)(lua_State*, const Entry&);
using DescribeFn = void (*)(std::string&);
// A Lua call of a whole overload set or of its only entry (arg: the set or the entry):
// results pushed and their count; a wrong call is raised as a Lua error.
using RunFn = int (*)(lua_State*, const void* arg);
inline constexpr int kNoMatch = -2;
inline constexpr int kThrew = -3;

// One C++ callable for one Lua name; plain bytes, copied into the overload sets. `alone`
// runs a set of this one entry: the argument count checked in the call, no overload loop
// (null for constructors and data members).
struct Entry {
  CallFn call;
  RunFn alone;
  DescribeFn describe;
  int arity;
  bool adopt;
  bool method;  // the first argument is the object and must not be nil
  alignas(8) unsigned char fn[16];
};

ClassInfo* GetClassInfo(const std::type_info& type);
void SetWeakGetter(ClassInfo* cls, WeakToken* (*get)(void*));
void AddBase(ClassInfo* derived, ClassInfo* base, CastFn up, CastFn down);
void AppendClassName(std::string& out, ClassInfo* cls);
using NameFn = void (*)(std::string&);
// "(a, b)" from a null-terminated list of name writers.
void DescribeArgs(std::string& out, const NameFn* names);

// The object cast from its class to target along the registered bases; null when unrelated.
void* CastObject(ClassInfo* cls, void* p, ClassInfo* target);

// Our userdata at idx, alive and castable to target; null otherwise. Light userdata has no
// length, so only full userdata large enough for its header has its magic word read.
inline void* ToObject(lua_State* L, int idx, ClassInfo* target) {
  auto* h = static_cast<Header*>(lua_touserdata(L, idx));
  if (!h) return nullptr;
  size_t len = lua_objlen(L, idx);
  void* p;
  if (len >= sizeof(Header) && h->magic == kValueMagic) {
    p = h + 1;
  } else if (len >= sizeof(Object) && h->magic == Object::kMagic) {
    auto* o = static_cast<Object*>(h);
    if (o->token && !o->token->alive) return nullptr;
    p = o->ptr;
  } else {
    return nullptr;
  }
  return h->cls == target ? p : CastObject(h->cls, p, target);
}

// Pushes a reference (or, with destroy set, an owned object). dynType and mostDerived are
// the dynamic type and its address for polymorphic classes, null otherwise.
void PushObject(lua_State* L, void* p, ClassInfo* staticCls, const std::type_info* dynType, void* mostDerived,
                void (*destroy)(void*));
// A new userdata of the class with room for a value: the value's storage, or null (and nil
// pushed) when the class is not registered in this state. A value with a destructor gets an
// Object; SetDestroy on it once the value is built.
void* NewValue(lua_State* L, ClassInfo* cls, size_t size, size_t align, bool needsGc);
// The userdata on top (from NewValue with needsGc) runs destroy(p) when collected.
void SetDestroy(lua_State* L, void (*destroy)(void*), void* p);

// Registration.
void RegisterClass(lua_State* L, ClassInfo* cls, const char* name);
enum Slot { MEMBERS, META, CTORS };
void AddEntry(lua_State* L, ClassInfo* cls, Slot slot, const char* name, const Entry& e);
void AddRaw(lua_State* L, ClassInfo* cls, const char* name, lua_CFunction f);
void AddProperty(lua_State* L, ClassInfo* cls, const char* name, const Entry& get, const Entry* set);
void AddGlobal(lua_State* L, const char* name, const Entry& e);
// Pushes the exception's text; kThrew.
int Threw(lua_State* L, const std::exception& ex);
// Raises the error of a failed call (kNoMatch or kThrew) of the set whose only entry is e.
[[noreturn]] void FailAlone(lua_State* L, const Entry* e, int n);

// The class of T, looked up once (a plain load afterwards: constant-initialised, no guard).
template <class T>
struct ClassSlot {
  static inline ClassInfo* cls = nullptr;
};
template <class T>
inline ClassInfo* ClassOf() {
  ClassInfo* c = ClassSlot<T>::cls;
  if (__builtin_expect(c == nullptr, 0)) c = ClassSlot<T>::cls = GetClassInfo(typeid(T));
  return c;
}

template <class T>
void Destroy(void* p) {
  static_cast<T*>(p)->~T();
}

template <class T>
void Delete(void* p) {
  delete static_cast<T*>(p);
}

template <class T>
void PushPtr(lua_State* L, T* p, bool owned) {
  using U = std::remove_cv_t<T>;
  if (!p) {
    lua_pushnil(L);
    return;
  }
  U* q = const_cast<U*>(p);
  void (*destroy)(void*) = owned ? &Delete<U> : nullptr;
  if constexpr (std::is_polymorphic_v<U>) {
    PushObject(L, q, ClassOf<U>(), &typeid(*q), dynamic_cast<void*>(q), destroy);
  } else {
    PushObject(L, q, ClassOf<U>(), nullptr, nullptr, destroy);
  }
}

template <class T>
void PushCopy(lua_State* L, const T& v) {
  if (void* p = NewValue(L, ClassOf<T>(), sizeof(T), alignof(T), !std::is_trivially_destructible_v<T>)) {
    new (p) T(v);
    if constexpr (!std::is_trivially_destructible_v<T>) SetDestroy(L, &Destroy<T>, p);
  }
}

template <class T>
T ToInteger(lua_Number d) {
  if (d != d) return 0;
  if constexpr (std::is_signed_v<T>) {
    if (d <= static_cast<lua_Number>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (d >= static_cast<lua_Number>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(d);
  } else {
    // Negative numbers wrap as the C runtime did (-1 -> all bits set).
    if (d <= -9.2e18 || d >= 1.8e19) return d < 0 ? T(0) : std::numeric_limits<T>::max();
    if (d < 0) return static_cast<T>(static_cast<int64_t>(d));
    if (d >= static_cast<lua_Number>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(d);
  }
}

}  // namespace detail

// Conversions between Lua values and C++ argument/return types.
// Check: may the value at idx become a T; Get: convert (after Check); Push; Name: for messages.
// The primary template serves registered classes (by value or by reference).
template <class T, class Enable = void>
struct Converter {
  static_assert(std::is_class_v<T>, "no Lua conversion for this type: specialize lua::Converter");
  static constexpr bool kBoundClass = true;
  static bool Check(lua_State* L, int idx) { return detail::ToObject(L, idx, detail::ClassOf<T>()) != nullptr; }
  static T& Get(lua_State* L, int idx) { return *static_cast<T*>(detail::ToObject(L, idx, detail::ClassOf<T>())); }
  static void Push(lua_State* L, const T& v) { detail::PushCopy<T>(L, v); }
  static void Name(std::string& s) { detail::AppendClassName(s, detail::ClassOf<T>()); }
};

template <class T>
struct Converter<T*, std::enable_if_t<std::is_class_v<T>>> {
  using U = std::remove_cv_t<T>;
  static constexpr bool kBoundPointer = true;
  static bool Check(lua_State* L, int idx) {
    return detail::ToObject(L, idx, detail::ClassOf<U>()) != nullptr || lua_isnil(L, idx);
  }
  static T* Get(lua_State* L, int idx) { return static_cast<U*>(detail::ToObject(L, idx, detail::ClassOf<U>())); }
  static void Push(lua_State* L, T* p) { detail::PushPtr(L, p, false); }
  static void Name(std::string& s) {
    detail::AppendClassName(s, detail::ClassOf<U>());
    s += "*";
  }
};

template <>
struct Converter<bool> {
  static bool Check(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TBOOLEAN; }
  static bool Get(lua_State* L, int idx) { return lua_toboolean(L, idx) != 0; }
  static void Push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
  static void Name(std::string& s) { s += "boolean"; }
};

template <class T>
struct Converter<T, std::enable_if_t<(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>> {
  static bool Check(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER; }
  static T Get(lua_State* L, int idx) {
    lua_Number d = lua_tonumber(L, idx);
    if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(d);
    } else if constexpr (std::is_enum_v<T>) {
      return static_cast<T>(detail::ToInteger<std::underlying_type_t<T>>(d));
    } else {
      return detail::ToInteger<T>(d);
    }
  }
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
  static void Name(std::string& s) { s += "number"; }
};

template <>
struct Converter<const char*> {
  static bool Check(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
  static const char* Get(lua_State* L, int idx) { return lua_tostring(L, idx); }
  static void Push(lua_State* L, const char* s) {
    if (s) lua_pushstring(L, s);
    else lua_pushnil(L);
  }
  static void Name(std::string& s) { s += "string"; }
};

template <>
struct Converter<std::string_view> {
  static bool Check(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
  static std::string_view Get(lua_State* L, int idx) {
    size_t n = 0;
    const char* p = lua_tolstring(L, idx, &n);
    return std::string_view(p, n);
  }
  static void Push(lua_State* L, std::string_view s) { lua_pushlstring(L, s.data(), s.size()); }
  static void Name(std::string& s) { s += "string"; }
};

template <>
struct Converter<std::string> {
  static bool Check(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
  static std::string Get(lua_State* L, int idx) {
    size_t n = 0;
    const char* p = lua_tolstring(L, idx, &n);
    return std::string(p, n);
  }
  static void Push(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }
  static void Name(std::string& s) { s += "string"; }
};

// Wide text: UTF-8 in Lua, UTF-16 in C++ (each way limited as lang::Utf8ToWide is).
template <>
struct Converter<std::u16string> {
  static bool Check(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
  static std::u16string Get(lua_State* L, int idx);
  static void Push(lua_State* L, const std::u16string& s);
  static void Name(std::string& s) { s += "string"; }
};

template <>
struct Converter<StackValue> {
  static bool Check(lua_State*, int) { return true; }
  static StackValue Get(lua_State* L, int idx) { return StackValue{L, idx}; }
  static void Push(lua_State* L, const StackValue& v) { lua_pushvalue(v.L, v.index); }
  static void Name(std::string& s) { s += "any"; }
};

template <class P>
using ConverterOf = Converter<std::remove_cv_t<std::remove_reference_t<P>>>;

// Pushes a C++ value: a pointer to an object as a reference, anything else by value.
template <class T>
void Push(lua_State* L, T&& v) {
  using D = std::decay_t<T>;
  if constexpr (std::is_pointer_v<D> && std::is_class_v<std::remove_pointer_t<D>>) {
    detail::PushPtr(L, static_cast<D>(v), false);
  } else {
    Converter<std::remove_cv_t<D>>::Push(L, v);
  }
}

// Pushes an object that Lua owns from now on (deleted when collected).
template <class T>
void PushOwned(lua_State* L, T* p) {
  detail::PushPtr(L, p, true);
}

// A C++ value from the stack: Is first, then Get.
template <class T>
bool Is(lua_State* L, int idx) {
  return ConverterOf<T>::Check(L, idx);
}
template <class T>
decltype(auto) Get(lua_State* L, int idx) {
  return ConverterOf<T>::Get(L, idx);
}

namespace detail {

template <class T, class = void>
struct IsBound : std::false_type {};
template <class T>
struct IsBound<T, std::void_t<decltype(Converter<T>::kBoundClass)>> : std::true_type {};
template <class T, class = void>
struct IsBoundPointer : std::false_type {};
template <class T>
struct IsBoundPointer<T, std::void_t<decltype(Converter<T>::kBoundPointer)>> : std::true_type {};

// One argument of a bound call: Load checks it (bound objects are looked up once and the
// address kept in slot), Get converts it afterwards.
template <class P, class D = std::remove_cv_t<std::remove_reference_t<P>>, class = void>
struct Arg {
  static bool Load(lua_State* L, int idx, void*&) { return Converter<D>::Check(L, idx); }
  static decltype(auto) Get(lua_State* L, int idx, void*) { return Converter<D>::Get(L, idx); }
  static constexpr bool kTakesNil = true;  // may accept nil: a method's object is checked first
};
template <class P, class D>
struct Arg<P, D, std::enable_if_t<IsBound<D>::value>> {
  static bool Load(lua_State* L, int idx, void*& slot) {
    slot = ToObject(L, idx, ClassOf<D>());
    return slot != nullptr;
  }
  static D& Get(lua_State*, int, void* slot) { return *static_cast<D*>(slot); }
  static constexpr bool kTakesNil = false;
};
template <class P, class D>
struct Arg<P, D, std::enable_if_t<IsBoundPointer<D>::value>> {
  using U = std::remove_cv_t<std::remove_pointer_t<D>>;
  static bool Load(lua_State* L, int idx, void*& slot) {
    slot = ToObject(L, idx, ClassOf<U>());
    return slot != nullptr || lua_isnil(L, idx);
  }
  static D Get(lua_State*, int, void* slot) { return static_cast<U*>(slot); }
  static constexpr bool kTakesNil = true;
};

template <class... A>
struct FirstTakesNil : std::false_type {};
template <class A0, class... A>
struct FirstTakesNil<A0, A...> : std::bool_constant<Arg<A0>::kTakesNil> {};

// Loads every argument (1..n) into slots; false at the first that does not fit.
template <class... A, size_t... I>
bool LoadArgs([[maybe_unused]] lua_State* L, [[maybe_unused]] void** slots, std::index_sequence<I...>) {
  return (Arg<A>::Load(L, static_cast<int>(I) + 1, slots[I]) && ...);
}

// Results: pointers and non-const references to bound classes stay references; a pointer
// result of an adopting function becomes Lua's; the rest is copied.
template <class R, class V>
void PushResult(lua_State* L, V&& r, bool adopt) {
  using D = std::remove_cv_t<std::remove_reference_t<R>>;
  if constexpr (std::is_pointer_v<D> && std::is_class_v<std::remove_pointer_t<D>>) {
    PushPtr(L, r, adopt);
  } else if constexpr (std::is_lvalue_reference_v<R> && IsBound<D>::value &&
                       (!std::is_const_v<std::remove_reference_t<R>> || !std::is_copy_constructible_v<D>)) {
    PushPtr(L, &r, false);  // const references to objects that cannot be copied stay references too
  } else {
    ::lua::Push(L, std::forward<V>(r));
  }
}

template <class F, class Self, class... A>
decltype(auto) CallMember(F f, Self&& self, A&&... a) {
  if constexpr (std::is_pointer_v<std::remove_reference_t<Self>>) {
    return (self->*f)(std::forward<A>(a)...);
  } else {
    return (self.*f)(std::forward<A>(a)...);
  }
}

// A call function with C++ exceptions stopped: they become kThrew.
template <CallFn F>
int Guarded(lua_State* L, const Entry& e) {
  try {
    return F(L, e);
  } catch (const std::exception& ex) {
    return Threw(L, ex);
  }
}

// F: the stored pointer type; R(A...): the call as Lua sees it (object first for members).
template <class F, bool Member, class R, class... A>
struct Invoker {
  template <size_t... I>
  static int CallImpl(lua_State* L, const Entry& e, std::index_sequence<I...> seq) {
    [[maybe_unused]] void* slots[sizeof...(A) + 1];
    if constexpr (FirstTakesNil<A...>::value) {
      if (e.method && lua_isnil(L, 1)) return kNoMatch;
    }
    if (!LoadArgs<A...>(L, slots, seq)) return kNoMatch;
    F f;
    std::memcpy(static_cast<void*>(&f), e.fn, sizeof(F));
    if constexpr (std::is_void_v<R>) {
      if constexpr (Member) CallMember(f, Arg<A>::Get(L, static_cast<int>(I) + 1, slots[I])...);
      else f(Arg<A>::Get(L, static_cast<int>(I) + 1, slots[I])...);
      return 0;
    } else {
      if constexpr (Member) {
        PushResult<R>(L, CallMember(f, Arg<A>::Get(L, static_cast<int>(I) + 1, slots[I])...), e.adopt);
      } else {
        PushResult<R>(L, f(Arg<A>::Get(L, static_cast<int>(I) + 1, slots[I])...), e.adopt);
      }
      return 1;
    }
  }
  static int Call(lua_State* L, const Entry& e) { return CallImpl(L, e, std::index_sequence_for<A...>{}); }
  static int CallAlone(lua_State* L, const Entry& e) {
    if (lua_gettop(L) != static_cast<int>(sizeof...(A))) return kNoMatch;
    return CallImpl(L, e, std::index_sequence_for<A...>{});
  }
  static int RunAlone(lua_State* L, const void* arg) {
    const Entry* e = static_cast<const Entry*>(arg);
    int n = Guarded<&CallAlone>(L, *e);
    if (__builtin_expect(n < 0, 0)) FailAlone(L, e, n);
    return n;
  }
  static void Describe(std::string& s) {
    static constexpr NameFn kNames[] = {&ConverterOf<A>::Name..., nullptr};
    DescribeArgs(s, kNames);
  }
  static Entry Make(F f, bool adopt, bool method) {
    static_assert(sizeof(F) <= sizeof(Entry::fn), "callable too large");
    Entry e{};
    e.call = &Guarded<&Call>;
    e.alone = &RunAlone;
    e.describe = &Describe;
    e.arity = static_cast<int>(sizeof...(A));
    e.adopt = adopt;
    e.method = method;
    std::memcpy(e.fn, static_cast<const void*>(&f), sizeof(F));
    return e;
  }
};

template <class F>
struct FnTraits;
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
  using Inv = Invoker<R (*)(A...), false, R, A...>;
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> {
  using Inv = Invoker<R (*)(A...) noexcept, false, R, A...>;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...)> {
  using Inv = Invoker<R (C::*)(A...), true, R, C&, A...>;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const> {
  using Inv = Invoker<R (C::*)(A...) const, true, R, const C&, A...>;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) noexcept> {
  using Inv = Invoker<R (C::*)(A...) noexcept, true, R, C&, A...>;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> {
  using Inv = Invoker<R (C::*)(A...) const noexcept, true, R, const C&, A...>;
};

// Function pointers stay; captureless lambdas become function pointers.
template <class F>
auto Normalize(F f) {
  if constexpr (std::is_class_v<F>) return +f;
  else return f;
}

template <class F>
Entry MakeEntry(F f, bool adopt, bool method) {
  auto g = Normalize(f);
  return FnTraits<decltype(g)>::Inv::Make(g, adopt, method);
}

template <class T, class... A>
struct Ctor {
  template <size_t... I>
  static int CallImpl(lua_State* L, std::index_sequence<I...> seq) {
    [[maybe_unused]] void* slots[sizeof...(A) + 1];
    if (!LoadArgs<A...>(L, slots, seq)) return kNoMatch;
    void* p = NewValue(L, ClassOf<T>(), sizeof(T), alignof(T), !std::is_trivially_destructible_v<T>);
    if (!p) return 1;
    new (p) T(Arg<A>::Get(L, static_cast<int>(I) + 1, slots[I])...);
    if constexpr (!std::is_trivially_destructible_v<T>) SetDestroy(L, &Destroy<T>, p);
    return 1;
  }
  static int Call(lua_State* L, const Entry&) { return CallImpl(L, std::index_sequence_for<A...>{}); }
  static Entry Make() {
    Entry e{};
    e.call = &Guarded<&Call>;
    e.describe = &Invoker<void (*)(), false, void, A...>::Describe;
    e.arity = static_cast<int>(sizeof...(A));
    return e;
  }
};

template <class T, class M>
struct Member {
  static int Get(lua_State* L, const Entry& e) {
    void* self = nullptr;
    if (!Arg<T&>::Load(L, 1, self)) return kNoMatch;
    M T::*pm;
    std::memcpy(static_cast<void*>(&pm), e.fn, sizeof(pm));
    const M& v = static_cast<T*>(self)->*pm;
    ::lua::Push(L, v);
    return 1;
  }
  static int Set(lua_State* L, const Entry& e) {
    void* slots[2] = {nullptr, nullptr};
    if (!LoadArgs<T&, M>(L, slots, std::index_sequence<0, 1>{})) return kNoMatch;
    M T::*pm;
    std::memcpy(static_cast<void*>(&pm), e.fn, sizeof(pm));
    static_cast<T*>(slots[0])->*pm = Arg<M>::Get(L, 2, slots[1]);
    return 0;
  }
  static Entry Make(M T::*pm, bool set) {
    Entry e{};
    e.call = set ? &Guarded<&Set> : &Guarded<&Get>;
    e.describe = set ? &Invoker<void (*)(), false, void, T&, M>::Describe : &Invoker<void (*)(), false, void, T&>::Describe;
    e.arity = set ? 2 : 1;
    e.method = true;
    std::memcpy(e.fn, static_cast<const void*>(&pm), sizeof(pm));
    return e;
  }
};

template <class D, class B>
void* UpCast(void* p) {
  return static_cast<B*>(static_cast<D*>(p));
}
template <class D, class B>
void* DownCast(void* p) {
  return dynamic_cast<D*>(static_cast<B*>(p));
}

}  // namespace detail

// A class in one Lua state: its global class table, metatable and members.
template <class T>
class Class {
  static_assert(std::is_class_v<T> && !std::is_const_v<T>, "Class<T> takes a class type");

 public:
  Class(lua_State* L, const char* name) : m_L(L), m_cls(detail::ClassOf<T>()) {
    if constexpr (std::is_base_of_v<WeakTarget, T>) {
      detail::SetWeakGetter(m_cls, [](void* p) -> WeakToken* {
        return static_cast<const WeakTarget*>(static_cast<T*>(p))->GetWeakToken();
      });
    }
    detail::RegisterClass(L, m_cls, name);
  }

  template <class... A>
  Class& Ctor() {
    detail::AddEntry(m_L, m_cls, detail::CTORS, "constructor", detail::Ctor<T, A...>::Make());
    return *this;
  }

  template <class B>
  Class& Base() {
    static_assert(std::is_base_of_v<B, T>, "not a base");
    detail::CastFn down = nullptr;
    if constexpr (std::is_polymorphic_v<B>) down = &detail::DownCast<T, B>;
    detail::AddBase(m_cls, detail::ClassOf<B>(), &detail::UpCast<T, B>, down);
    return *this;
  }

  // A member function or a free function taking the object first; again = overload.
  template <class F>
  Class& Method(const char* name, F f) {
    detail::AddEntry(m_L, m_cls, detail::MEMBERS, name, detail::MakeEntry(f, false, true));
    return *this;
  }
  template <class F>
  Class& Method(const char* name, F f, AdoptTag) {
    detail::AddEntry(m_L, m_cls, detail::MEMBERS, name, detail::MakeEntry(f, true, true));
    return *this;
  }
  // A raw function: the object is argument 1.
  Class& Method(const char* name, lua_CFunction f) {
    detail::AddRaw(m_L, m_cls, name, f);
    return *this;
  }

  // "__add", "__sub", "__mul", "__div", "__unm", "__lt", "__le", "__concat", "__tostring", ...
  template <class F>
  Class& Operator(const char* meta, F f) {
    detail::AddEntry(m_L, m_cls, detail::META, meta, detail::MakeEntry(f, false, false));
    return *this;
  }

  // Read-write data member.
  template <class M, class C>
  Class& Prop(const char* name, M C::*pm) {
    if constexpr (std::is_member_function_pointer_v<M C::*>) {
      detail::AddProperty(m_L, m_cls, name, detail::MakeEntry(pm, false, true), nullptr);
    } else {
      detail::Entry set = detail::Member<C, M>::Make(pm, true);
      detail::AddProperty(m_L, m_cls, name, detail::Member<C, M>::Make(pm, false), &set);
    }
    return *this;
  }
  // Getter (read-only) or getter and setter: member functions or free functions.
  template <class G>
  Class& PropRead(const char* name, G get) {
    detail::AddProperty(m_L, m_cls, name, detail::MakeEntry(get, false, true), nullptr);
    return *this;
  }
  template <class G, class S>
  Class& Prop(const char* name, G get, S set) {
    detail::Entry s = detail::MakeEntry(set, false, true);
    detail::AddProperty(m_L, m_cls, name, detail::MakeEntry(get, false, true), &s);
    return *this;
  }

 private:
  lua_State* m_L;
  detail::ClassInfo* m_cls;
};

// A global function; a second Def under the same name adds an overload.
template <class F>
void Def(lua_State* L, const char* name, F f) {
  detail::AddGlobal(L, name, detail::MakeEntry(f, false, false));
}
template <class F>
void Def(lua_State* L, const char* name, F f, AdoptTag) {
  detail::AddGlobal(L, name, detail::MakeEntry(f, true, false));
}
inline void Def(lua_State* L, const char* name, lua_CFunction f) {
  lua_pushcfunction(L, f);
  lua_setglobal(L, name);
}

}  // namespace lua
