/*
 * Tests the lua binder: Class registration with constructors, properties, methods, operators and
 * bases, Def for free functions, and Push, Get and Is from C++. The types and functions in the
 * anonymous namespace are the C++ side. BindFixture::SetUp registers them all in one state, with
 * each base class registered before the derived class that names it. Each case runs script text
 * through the fixture's Run and compares the returned text, where errors read "ERR:" then chunk
 * name, line and message. Globals such as g_dog, g_label and g_noCopy outlive the state, so
 * scripts can hold references to them.
 */
#include "platform/lua/bind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "platform/lua/lua_loader.h"
#include "support/lua_run.h"

namespace {

struct Vec {
  float x = 0.0f, y = 0.0f;
  Vec() = default;
  Vec(float x_, float y_) : x(x_), y(y_) {}
  float Length() const { return std::sqrt(x * x + y * y); }
  Vec operator+(const Vec& o) const { return Vec(x + o.x, y + o.y); }
  Vec operator-(const Vec& o) const { return Vec(x - o.x, y - o.y); }
  Vec operator*(float s) const { return Vec(x * s, y * s); }
  Vec operator/(float s) const { return Vec(x / s, y / s); }
};
// Registered as a method, so in v:Scaled(2) v is the first parameter: Vec(3, 4) has length 5,
// giving 10.
float Scaled(const Vec& v, float s) { return v.Length() * s; }

class Animal {
 public:
  virtual ~Animal() = default;
  virtual std::string Sound() const { return "..."; }
  int legs = 4;
};
class Dog : public Animal {
 public:
  std::string Sound() const override { return "woof"; }
  std::string Fetch() { return "ball"; }
};
// With no Class of its own, a Puppy pushed as Animal* must show as the nearest registered class,
// Dog, while Sound still dispatches to "yip".
class Puppy : public Dog {  // never registered
 public:
  std::string Sound() const override { return "yip"; }
};
Dog g_dog;
Puppy g_puppy;
Animal* GetDog() { return &g_dog; }
Animal* GetPuppy() { return &g_puppy; }
Animal* GetNothing() { return nullptr; }
// Scripts can pass nil here, which arrives as a null pointer.
std::string SoundOf(const Animal* a) { return a ? a->Sound() : "nil"; }

struct Named {
  virtual ~Named() = default;
  std::string name = "named";
  std::string GetName() const { return name; }
};
struct Counted {
  virtual ~Counted() = default;
  int count = 7;
  int GetCount() const { return count; }
};
// Both has two polymorphic bases, so a Counted* to g_both need not equal its Both*; reaching the
// Named part from it needs an adjusted pointer, which the "named73" case checks.
struct Both : Named, Counted {
  int own = 3;
};
int CountOf(Counted* c) { return c ? c->count : -1; }
Both g_both;
Counted* GetBothAsCounted() { return &g_both; }

// Deriving from lua::WeakTarget is what lets a pushed pointer report its object's deletion as a
// script error in WeakReferenceToDeletedObjectIsAScriptError.
struct Widget : lua::WeakTarget {
  virtual ~Widget() = default;
  int id = 5;
  int GetId() const { return id; }
  virtual std::string Kind() const { return "widget"; }
};
struct Button : Widget {
  std::string Kind() const override { return "button"; }
  std::string Click() { return "clicked"; }
};

// Registered under "do", a Lua keyword, so scripts can reach it only by index syntax, c['do'](c,
// ...).
struct Console {
  std::string Do(const std::string& s) { return "did " + s; }
};

// The three overloads return 1, 2 and 3, so the text of a call shows which one the argument count
// and types selected.
struct Over {
  int Set(int) { return 1; }
  int Set(int, int) { return 2; }
  int Set(const std::string&) { return 3; }
};

// g_tracked counts live Tracked objects; comparing it around a collection shows whether an object
// was deleted.
int g_tracked = 0;
struct Tracked {
  Tracked() { ++g_tracked; }
  ~Tracked() { --g_tracked; }
  int Value() const { return 42; }
};
// Returns a new object that SetUp passes to Lua with lua::adopt; PeekTracked's static object is
// only referenced.
Tracked* MakeTracked() { return new Tracked; }
Tracked g_staticTracked;
Tracked* PeekTracked() { return &g_staticTracked; }

// Registered without Ctor, so Closed() in a script fails with "class 'Closed' has no constructor".
struct Closed {  // no constructor for scripts
  int v = 1;
};

// Takes and returns UTF-16, so the binder must convert from and to the UTF-8 strings that scripts
// use.
struct Label {
  std::u16string text;
  void SetText(const std::u16string& t) { text = t; }
  std::u16string GetText() const { return text; }
};
Label g_label;
Label* GetLabel() { return &g_label; }

// With copying deleted, a const NoCopy& result must be pushed as a reference, so writes from a
// script reach g_noCopy.
struct NoCopy {
  NoCopy() = default;
  NoCopy(const NoCopy&) = delete;
  int v = 3;
};
NoCopy g_noCopy;
const NoCopy& GetNoCopy() { return g_noCopy; }

// g_tags counts every Tag including copies, so it returns to its old value only if each copy held
// in a userdata is destroyed on collection.
int g_tags = 0;
struct Tag {  // a value with a destructor
  std::string name = "tag";
  Tag() { ++g_tags; }
  Tag(const Tag& o) : name(o.name) { ++g_tags; }
  ~Tag() { --g_tags; }
  std::string Name() const { return name; }
};

int Throws(int) { throw std::runtime_error("bad thing"); }
int Twice(int v) { return v * 2; }
int Sum(int a, int b) { return a + b; }
// Clamp and Colour return their argument, showing how numbers convert: 2.9 gives 2, -2.9 gives -2,
// 1e300 gives 2147483647, and -1 passed as unsigned gives 4294967295.
int Clamp(int v) { return v; }
unsigned Colour(unsigned v) { return v; }

struct BindFixture : testenv::LuaFixture {
  // With "=t" as chunk name, error messages begin "t:" and the line.
  BindFixture() { chunkName = "=t"; }
  void SetUp() override {
    LuaFixture::SetUp();
    // "__mul" is registered twice, once with the Vec on the left and once through the lambda with
    // the number on the left, so Vec(1, 2) * 3 and 2 * Vec(1, 2) both work.
    lua::Class<Vec>(L, "Vec")
        .Ctor<>()
        .Ctor<float, float>()
        .Prop("x", &Vec::x)
        .Prop("y", &Vec::y)
        .PropRead("length", &Vec::Length)
        .Method("Length", &Vec::Length)
        .Method("Scaled", &Scaled)
        .Operator("__add", &Vec::operator+)
        .Operator("__sub", &Vec::operator-)
        .Operator("__mul", &Vec::operator*)
        .Operator("__mul", +[](float s, const Vec& v) { return v * s; })
        .Operator("__div", &Vec::operator/);
    lua::Class<Animal>(L, "Animal").Method("Sound", &Animal::Sound).Prop("legs", &Animal::legs);
    // Base<Animal> gives Dog objects Animal's Sound and legs, so GetDog's result answers all three
    // in one case.
    lua::Class<Dog>(L, "Dog").Base<Animal>().Method("Fetch", &Dog::Fetch);
    lua::Def(L, "GetDog", &GetDog);
    lua::Def(L, "GetPuppy", &GetPuppy);
    lua::Def(L, "GetNothing", &GetNothing);
    lua::Def(L, "SoundOf", &SoundOf);
    lua::Class<Named>(L, "Named").Method("GetName", &Named::GetName);
    lua::Class<Counted>(L, "Counted").Method("GetCount", &Counted::GetCount);
    // One Base call per base class, so methods and properties of either base reach their own part
    // of the object.
    lua::Class<Both>(L, "Both").Base<Named>().Base<Counted>().Prop("own", &Both::own);
    lua::Def(L, "CountOf", &CountOf);
    lua::Def(L, "GetBothAsCounted", &GetBothAsCounted);
    lua::Class<Widget>(L, "Widget").Method("GetId", &Widget::GetId).Method("Kind", &Widget::Kind).Prop("id", &Widget::id);
    lua::Class<Button>(L, "Button").Base<Widget>().Method("Click", &Button::Click);
    lua::Class<Console>(L, "Console").Ctor<>().Method("do", &Console::Do).Method("Do", &Console::Do);
    // Each overload needs a static_cast to choose one member-function pointer out of the three
    // named Set.
    lua::Class<Over>(L, "Over")
        .Ctor<>()
        .Method("Set", static_cast<int (Over::*)(int)>(&Over::Set))
        .Method("Set", static_cast<int (Over::*)(int, int)>(&Over::Set))
        .Method("Set", static_cast<int (Over::*)(const std::string&)>(&Over::Set));
    lua::Class<Tracked>(L, "Tracked").Method("Value", &Tracked::Value);
    // With lua::adopt the userdata owns the returned pointer and deletes it when collected;
    // without it, as for PeekTracked, the object is only referenced.
    lua::Def(L, "MakeTracked", &MakeTracked, lua::adopt);
    lua::Def(L, "PeekTracked", &PeekTracked);
    lua::Class<Closed>(L, "Closed").Prop("v", &Closed::v);
    lua::Def(L, "Throws", &Throws);
    lua::Class<Label>(L, "Label").Method("SetText", &Label::SetText).Method("GetText", &Label::GetText);
    lua::Def(L, "GetLabel", &GetLabel);
    lua::Class<NoCopy>(L, "NoCopy").Prop("v", &NoCopy::v);
    lua::Def(L, "GetNoCopy", &GetNoCopy);
    lua::Def(L, "Twice", &Twice);
    // The same function under a second name, a global of its own.
    lua::Def(L, "Double", &Twice);
    lua::Def(L, "Clamp", &Clamp);
    lua::Def(L, "Colour", &Colour);
    lua::Class<Tag>(L, "Tag").Ctor<>().Method("Name", &Tag::Name);
  }
};

struct Case {
  const char* source;
  const char* expected;
};

TEST_F(BindFixture, ClassesConstructorsPropertiesAndOperators) {
  const Case cases[] = {
      {"local v = Vec() return v.x .. ',' .. v.y", "0,0"},
      {"local v = Vec(3, 4) return v:Length()", "5"},
      {"local v = Vec(3, 4) return v.length", "5"},
      {"local v = Vec(3, 4) v.x = 6 v.y = 8 return v:Length()", "10"},
      {"return Vec(3, 4):Scaled(2)", "10"},
      {"local v = Vec(1, 2) + Vec(3, 4) return v.x .. ',' .. v.y", "4,6"},
      {"local v = Vec(5, 5) - Vec(3, 4) return v.x .. ',' .. v.y", "2,1"},
      {"local v = Vec(1, 2) * 3 return v.x .. ',' .. v.y", "3,6"},
      {"local v = 2 * Vec(1, 2) return v.x .. ',' .. v.y", "2,4"},
      {"local v = Vec(2, 4) / 2 return v.x .. ',' .. v.y", "1,2"},
      // Values are copies: changing one leaves the other alone.
      {"local a = Vec(1, 1) local b = a + Vec() b.x = 9 return a.x", "1"},
      {"return Console():Do('y')", "did y"},
      {"local c = Console() return c['do'](c, 'z')", "did z"},
      {"return Twice(4) + Double(5)", "18"},
      {"local o = Over() return o:Set(1) .. o:Set(1, 2) .. o:Set('s')", "123"},
      {"return Clamp(2.9) .. ',' .. Clamp(-2.9) .. ',' .. Clamp(1e300)", "2,-2,2147483647"},
      {"return Colour(-1)", "4294967295"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.source), c.expected) << c.source;
}

TEST_F(BindFixture, WideTextAndUncopyableResults) {
  // UTF-8 text set from a script must reach g_label as the same text in UTF-16 and come back
  // unchanged.
  EXPECT_EQ(Run("GetLabel():SetText('\xc3\xa9t\xc3\xa9') return GetLabel():GetText()"), "\xc3\xa9t\xc3\xa9");
  EXPECT_EQ(g_label.text, u"\u00e9t\u00e9");
  // A const reference to an object that cannot be copied arrives as a reference.
  EXPECT_EQ(Run("local n = GetNoCopy() n.v = 8 return n.v"), "8");
  EXPECT_EQ(g_noCopy.v, 8);
}

TEST_F(BindFixture, InheritanceAndMostDerivedClass) {
  const Case cases[] = {
      // Declared Animal*, arrives as a Dog: the Dog's methods are there, virtual calls dispatch.
      {"local d = GetDog() return d:Sound() .. d:Fetch() .. d.legs", "woofball4"},
      // Puppy is not registered: the nearest registered class, Dog.
      {"local p = GetPuppy() return p:Sound() .. p:Fetch()", "yipball"},
      {"return tostring(GetNothing())", "nil"},
      // A function taking a base pointer accepts a derived object, and nil.
      {"return SoundOf(GetDog()) .. SoundOf(nil)", "woofnil"},
      // Multiple inheritance: both bases see their own part of the object.
      {"local b = GetBothAsCounted() return b:GetName() .. b:GetCount() .. b.own", "named73"},
      {"return CountOf(GetBothAsCounted()) .. CountOf(nil)", "7-1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.source), c.expected) << c.source;
}

// The pointer is declared Widget* but points at a Button: the script must see Button's Click, so
// Push goes by the dynamic type.
TEST_F(BindFixture, PushFromCppUsesDynamicType) {
  auto* b = new Button;
  Widget* w = b;
  lua::Push(L, w);
  lua_setglobal(L, "w");
  EXPECT_EQ(Run("return w:Kind() .. w:Click() .. w:GetId()"), "buttonclicked5");
  // A reference: changes reach the C++ object.
  EXPECT_EQ(Run("w.id = 9 return w.id"), "9");
  EXPECT_EQ(b->id, 9);
  // The test deletes b itself, because a pushed raw pointer is a reference that Lua does not own.
  delete b;
}

// Two userdata for one object: both must report the deletion, the second through a function
// argument.
TEST_F(BindFixture, WeakReferenceToDeletedObjectIsAScriptError) {
  auto* b = new Button;
  lua::Push(L, static_cast<Widget*>(b));
  lua_setglobal(L, "w");
  lua::Push(L, static_cast<Widget*>(b));
  lua_setglobal(L, "w2");
  EXPECT_EQ(Run("return w:GetId()"), "5");
  delete b;
  std::string r = Run("local x = 1\nlocal id = w:GetId()");
  EXPECT_EQ(r, "ERR:t:2: attempt to use a deleted Button object (in 'Widget:GetId')");
  EXPECT_NE(Run("return w.id").find("deleted Button object"), std::string::npos);
  EXPECT_NE(Run("w.id = 3").find("deleted Button object"), std::string::npos);
  EXPECT_NE(Run("return SoundOf(w2)").find("deleted Button object"), std::string::npos);
  EXPECT_EQ(Run("return tostring(w)"), "Button (deleted)");
  // The tokens are released with the userdata.
  lua_close(L);
  L = nullptr;
}

TEST_F(BindFixture, AdoptionAndReferences) {
  int before = g_tracked;
  EXPECT_EQ(Run("local t = MakeTracked() return t:Value()"), "42");
  // The full collection destroys the userdata, which deletes the adopted object, so g_tracked
  // returns to its old value.
  lua_gc(L, LUA_GCCOLLECT, 0);
  EXPECT_EQ(g_tracked, before);  // the adopted object was deleted with its userdata
  // Dropping and collecting a reference leaves the static object usable.
  EXPECT_EQ(Run("local t = PeekTracked() t = nil collectgarbage() return PeekTracked():Value()"), "42");
  EXPECT_EQ(g_tracked, before);  // a reference deletes nothing
}

TEST_F(BindFixture, WrongCallsAreScriptErrorsInTheLog) {
  // A boolean fits none of the overloads: the message lists each candidate with Lua types, self as
  // Over, then the types passed.
  std::string r = Run("local o = Over()\nlocal r = o:Set(true)");
  EXPECT_EQ(r.rfind("ERR:t:2: No matching overload found for 'Over:Set', candidates:", 0), 0u) << r;
  EXPECT_NE(r.find("Over:Set(Over, number, number)"), std::string::npos) << r;
  EXPECT_NE(r.find("passed: (Over, boolean)"), std::string::npos) << r;
  EXPECT_NE(Run("return Vec(1, 2, 3)").find("No matching overload found for 'Vec'"), std::string::npos);
  // The method taken as a plain function and called with a Dog as self fails its type check, and
  // the message shows the Dog.
  EXPECT_NE(Run("local f = Vec().Length local r = f(GetDog())").find("passed: (Dog)"), std::string::npos);
  EXPECT_NE(Run("return Vec(1, 2).Length(nil)").find("No matching overload"), std::string::npos);
  EXPECT_EQ(Run("local c = Closed()"), "ERR:t:1: class 'Closed' has no constructor");
  EXPECT_EQ(Run("local v = Vec() v.z = 1"), "ERR:t:1: 'z' is not a writable property of Vec");
  // A property with only a getter (PropRead) is refused on write, like an unknown name.
  EXPECT_EQ(Run("local v = Vec() v.length = 1"), "ERR:t:1: 'length' is not a writable property of Vec");
  EXPECT_NE(Run("local v = Vec() v.x = 'a'").find("wrong value for property 'x'"), std::string::npos);
  EXPECT_EQ(Run("local r = Throws(1)"), "ERR:t:1: C++ exception in 'Throws': bad thing");
  // Reading an unknown name gives nil, not an error.
  EXPECT_EQ(Run("return Vec().Missing"), "nil");
  // A set of one function checks the count and the types as a set of several does.
  const Case single[] = {
      {"local r = Twice(1, 2)", "ERR:t:1: No matching overload found for 'Twice', candidates:\n  Twice(number)\npassed: (number, number)"},
      {"local r = Twice()", "ERR:t:1: No matching overload found for 'Twice', candidates:\n  Twice(number)\npassed: ()"},
      {"local r = Vec(3, 4):Length(1)",
       "ERR:t:1: No matching overload found for 'Vec:Length', candidates:\n  Vec:Length(Vec)\npassed: (Vec, number)"},
      {"return Vec.Length", "nil"},
  };
  // The last single case shows that methods are reached through instances: Vec.Length on the class
  // global is nil.
  for (const Case& c : single) EXPECT_EQ(Run(c.source), c.expected) << c.source;
  // Through the loader's protected call the message reaches the log at the script level.
  logged.clear();
  // RunChunk returns false on the error, logs it under the chunk's file name, and leaves the stack
  // empty.
  EXPECT_FALSE(lua::RunChunk(L, std::string_view("Twice('x')"), "@scripts/a.lua"));
  ASSERT_FALSE(logged.empty());
  EXPECT_NE(logged.back().find("scripts/a.lua:1: No matching overload found for 'Twice'"), std::string::npos);
  EXPECT_NE(logged.back().find("[MSG_SCRIPT]"), std::string::npos);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(BindFixture, ForeignUserdataIsNoObject) {
  // A light userdata stays foreign even when it points at a real Dog.
  lua_pushlightuserdata(L, &g_dog);
  lua_setglobal(L, "light");
  EXPECT_NE(Run("return Vec(1, 2).Length(light)").find("passed: (userdata)"), std::string::npos);
  // newproxy makes a full userdata the binder did not create, which counts as no object.
  EXPECT_NE(Run("return Vec(1, 2).Length(newproxy())").find("passed: (userdata)"), std::string::npos);
  EXPECT_NE(Run("return SoundOf(light)").find("No matching overload"), std::string::npos);
}

TEST_F(BindFixture, FunctionsBeyondTheDirectOnesBehaveTheSame) {
  // More overload sets than the binder has C functions of their own: the later ones are
  // closures over their set.
  for (int i = 0; i < 5000; ++i) lua::Def(L, ("Many" + std::to_string(i)).c_str(), &Twice);
  // Defining an existing name adds an overload: Many4999 then takes one or two ints, so Many0(1) =
  // 2, Many4999(2) = 4 and Many4999(2, 3) = 5 give "245".
  lua::Def(L, "Many4999", &Sum);
  EXPECT_EQ(Run("return Many0(1) .. Many4999(2) .. Many4999(2, 3)"), "245");
  EXPECT_NE(Run("return Many4999('x')").find("No matching overload found for 'Many4999'"), std::string::npos);
  // Many4998 keeps only Twice's one-argument form, so two arguments fail.
  EXPECT_NE(Run("return Many4998(1, 2)").find("No matching overload found for 'Many4998'"), std::string::npos);
}

TEST_F(BindFixture, CppSideGetAndIs) {
  ASSERT_EQ(Run("v = Vec(1, 2) return 0"), "0");
  lua_getglobal(L, "v");
  ASSERT_TRUE(lua::Is<Vec>(L, -1));
  EXPECT_FALSE(lua::Is<Animal*>(L, -1));
  // The reference points into the userdata, so it is read before the pop below.
  const Vec& v = lua::Get<const Vec&>(L, -1);
  EXPECT_EQ(v.y, 2.0f);
  lua_pop(L, 1);
  lua::Push(L, Vec(7, 8));
  lua::Push(L, std::string("s"));
  lua::Push(L, 3);
  lua::Push(L, "lit");
  // Negative indices count from the top: -4 is the Vec, the first of the four pushes.
  EXPECT_EQ(lua::Get<Vec>(L, -4).x, 7.0f);
  EXPECT_EQ(lua::Get<std::string>(L, -3), "s");
  EXPECT_EQ(lua::Get<int>(L, -2), 3);
  EXPECT_STREQ(lua::Get<const char*>(L, -1), "lit");
  lua_settop(L, 0);
  // A class that this state does not know becomes nil and a log line.
  struct Unknown {};
  Unknown u;
  // Unknown was never registered in L.
  lua::Push(L, &u);
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_settop(L, 0);
}

TEST_F(BindFixture, ValuesWithAndWithoutDestructors) {
  // A Vec (trivial destructor) and a Tag (destructor to run) both copied into their userdata.
  int before = g_tags;
  EXPECT_EQ(Run("local t = Tag() local v = Vec(1, 2) + Vec(2, 2) return t:Name() .. v:Scaled(2)"), "tag10");
  // Only the first six characters of tostring's text are compared.
  EXPECT_EQ(Run("return tostring(Vec(1, 2)):sub(1, 6)"), "Vec (0");
  lua_gc(L, LUA_GCCOLLECT, 0);
  EXPECT_EQ(g_tags, before);
  // The temporary is copied into the userdata, so g_tags is back to its old value only after the
  // collection below.
  lua::Push(L, Tag());
  EXPECT_EQ(lua::Get<const Tag&>(L, -1).name, "tag");
  // A Tag userdata is not a Vec.
  EXPECT_FALSE(lua::Is<Vec>(L, -1));
  lua_settop(L, 0);
  lua_gc(L, LUA_GCCOLLECT, 0);
  EXPECT_EQ(g_tags, before);
}

TEST_F(BindFixture, EachStateKeepsItsOwnMetatables) {
  // A second state registering the same class, then closed: values made in the first one
  // still get their class, and a third state that never registered it gets nil.
  lua_State* L2 = luaL_newstate();
  // L2 builds its own Vec metatable from a separate registration.
  lua::Class<Vec>(L2, "Vec").Ctor<float, float>().Method("Length", &Vec::Length).Operator("__add", &Vec::operator+);
  ASSERT_EQ(luaL_dostring(L2, "return (Vec(1, 2) + Vec(2, 2)):Length()"), 0);
  EXPECT_EQ(lua_tonumber(L2, -1), 5.0);
  EXPECT_EQ(Run("return (Vec(1, 2) + Vec(2, 2)).y"), "4");
  lua_close(L2);
  // Closing L2 leaves L's metatable intact: Vec(3, 4) has length 5 and x 3, giving "53".
  EXPECT_EQ(Run("local v = Vec(1, 2) + Vec(2, 2) return v:Length() .. v.x"), "53");
  lua_State* L3 = luaL_newstate();
  // L3 never registered Vec, so the push gives nil.
  lua::Push(L3, Vec(1, 2));
  EXPECT_TRUE(lua_isnil(L3, -1));
  lua_close(L3);
}

}  // namespace
