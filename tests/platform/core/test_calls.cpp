// SPDX-License-Identifier: MIT
// Event lists, operations by name, the callback guard and checked references.
#include <gtest/gtest.h>

#include "holder.h"
#include "platform/core/log.h"
#include "platform/reflect/scene_loader.h"

namespace tp::test {
namespace {

// Checks how calls by name reach components and what happens when they fail. A call goes through
// the registry, which picks an operation by name and argument, or through an event list, which
// runs its wired calls and then its listeners. The holders write down what arrived, and a log
// capture shows the failures that were caught. Further tests cover references to destroyed
// objects, the guard around callbacks, the random source and the binder's refusals. The engine has
// to exist before any object is created, so it is the fixture's first member.
class Calls : public ::testing::Test {
 protected:
  Engine engine;
  Holder& a = GameObject::create("A").addComponent<Holder>();
  Holder& b = GameObject::create("B").addComponent<Holder>();
};

// One row: the operation and argument to send, and the line the holder should have recorded.
struct OverloadCase {
  const char* name;
  const char* op;
  Value arg;
  const char* expected;
};

// Lets GoogleTest print a row by its name instead of its raw bytes.
void PrintTo(const OverloadCase& c, std::ostream* os) { *os << c.name; }

class Overloads : public Calls, public ::testing::WithParamInterface<OverloadCase> {};

TEST_P(Overloads, AreChosenByTheArgument) {
  const OverloadCase& c = GetParam();
  Registry::invoke(a, c.op, c.arg);
  // Exactly one line, so no second overload ran as well.
  ASSERT_EQ(a.calls.size(), 1u);
  EXPECT_EQ(a.calls[0], c.expected);
}

// The type held by the Value picks the overload. 2.5 is expected as "2.500000" because
// std::to_string writes six decimals, and an enum may come by name ("Chase" is 5) or by number.
INSTANTIATE_TEST_SUITE_P(Table, Overloads,
                         ::testing::Values(OverloadCase{"int", "Set", Value(3), "int 3"},
                                           OverloadCase{"float", "Set", Value(2.5f), "float 2.500000"},
                                           OverloadCase{"string", "Set", Value(std::string("x")), "string x"},
                                           OverloadCase{"enumByName", "SetMode", Value(std::string("Chase")), "mode 5"},
                                           OverloadCase{"enumByNumber", "SetMode", Value(1), "mode 1"},
                                           OverloadCase{"none", "Fire", Value(), "Fire"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One reference to an object serves three parameter types: the object itself, its node, and the
// Holder found on it.
TEST_F(Calls, ObjectNodeAndComponentArgumentsComeFromAReference) {
  Value target = Ref<GameObject>(&b.gameObject());
  Registry::invoke(a, "Take", target);
  Registry::invoke(a, "Place", target);
  Registry::invoke(a, "Poke", target);
  EXPECT_EQ(a.calls, (std::vector<std::string>{"object B", "node B", "holder B"}));
}

TEST_F(Calls, AnUnknownOperationOrWrongArgumentIsRefused) {
  EXPECT_THROW(Registry::invoke(a, "Explode", Value()), std::invalid_argument);
  // Fire takes no argument, so being given one is an error rather than something to ignore.
  EXPECT_THROW(Registry::invoke(a, "Fire", Value(true)), std::invalid_argument);
  EXPECT_THROW(Registry::invoke(a, "SetMode", Value(3)), std::invalid_argument);  // not a member of Mode
  // The refusals come before any operation has run.
  EXPECT_TRUE(a.calls.empty());
}

// Break throws first, yet Set still receives 7 and the listener still runs. The exception becomes
// one error line that names object, component and operation.
TEST_F(Calls, EventListRunsCallsThenListenersAndAFailingCallDoesNotStopTheRest) {
  ScopedLogCapture log;
  a.onFire.addCall(b, "Break");
  a.onFire.addCall(b, "Set", 7);
  int heard = 0;
  a.onFire.addListener([&] { ++heard; });
  a.Fire();
  EXPECT_EQ(b.calls, std::vector<std::string>{"int 7"});
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("B/Holder.Break: index 3 is outside the list")) << log.sink().lines.at(0).text;
}

TEST_F(Calls, RemoveAllListenersKeepsTheWiredCalls) {
  a.onFire.addCall(b, "Fire");
  int heard = 0;
  a.onFire.addListener([&] { ++heard; });
  a.onFire.removeAllListeners();
  a.Fire();
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(b.calls, std::vector<std::string>{"Fire"});
}

// The first Fire runs the outer listener, which adds an inner one that does not run yet. The
// second Fire runs that inner one, so late is 1, and adds another for the third.
TEST_F(Calls, ListenersAddedDuringAnInvokeRunFromTheNextOne) {
  int late = 0;
  a.onFire.addListener([&] { a.onFire.addListener([&] { ++late; }); });
  a.Fire();
  EXPECT_EQ(late, 0);
  a.Fire();
  EXPECT_EQ(late, 1);
}

// A plain 2 goes to the int overload, and "argType" turns the same number into a float. An entry
// without "component" acts on the object itself, and the "enabled" operation sets the component's
// own switch.
TEST_F(Calls, SceneWiredCallsReachObjectsAndComponents) {
  engine.replaceActiveScene(SceneLoader::parse(Json::parse(R"({"objects": [
    {"id": "src", "name": "Src", "components": [{"type": "Holder", "onFire": [
      {"target": "panel", "op": "SetActive", "arg": false},
      {"target": "dst", "component": "Holder", "op": "Set", "arg": 2},
      {"target": "dst", "component": "Holder", "op": "Set", "arg": 2, "argType": "float"},
      {"target": "dst", "component": "Holder", "op": "SetMode", "arg": "Alert"},
      {"target": "dst", "component": "Holder", "op": "Take", "arg": {"id": "panel"}},
      {"target": "dst", "component": "Holder", "op": "enabled", "arg": false}]}]},
    {"id": "dst", "name": "Dst", "components": [{"type": "Holder"}]},
    {"id": "panel", "name": "Panel"}]})"),
                                                   "test", "T"));
  Scene& s = engine.activeScene();
  s.findByPath("Src")->getComponent<Holder>()->Fire();
  Holder* dst = s.findByPath("Dst")->getComponent<Holder>();
  EXPECT_FALSE(s.findByPath("Panel")->activeSelf());
  EXPECT_EQ(dst->calls, (std::vector<std::string>{"int 2", "float 2.000000", "mode 1", "object Panel"}));
  EXPECT_FALSE(dst->enabled());
}

TEST_F(Calls, ACallOnADestroyedTargetLogsOneLine) {
  ScopedLogCapture log;
  a.onFire.addCall(b, "Fire");
  // The call outlives its target. It still knows the names "B" and "Holder" for the log line,
  // although the object is gone.
  GameObject::destroyImmediate(b.gameObject());
  a.Fire();
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("B/Holder.Fire: the call's target object is missing")) << log.sink().lines.at(0).text;
}

// A reference never set and one whose target was destroyed behave alike: both test false, and
// using either throws instead of touching freed memory.
TEST(Refs, TestFalseOnceTheTargetIsDestroyedAndThrowWhenUsed) {
  Engine engine;
  GameObject& o = GameObject::create("O");
  Holder& h = o.addComponent<Holder>();
  Ref<Holder> ref(&h);
  Ref<Holder> never;
  EXPECT_TRUE(ref);
  EXPECT_FALSE(never);
  EXPECT_THROW((void)never->count, MissingReference);
  GameObject::destroyImmediate(o);
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_THROW((void)ref->count, MissingReference);
}

/// A scene singleton that registers only while no live instance exists.
class Keeper : public Component {
 public:
  static inline Ref<Keeper> instance;
  void awake() override {
    // A reference to a destroyed keeper tests false, so the next one to wake takes the place
    // without anybody clearing it.
    if (!instance) instance = Ref<Keeper>(this);
  }
};

TEST(Singletons, ADestroyedInstanceCountsAsAbsentSoTheNextOneRegisters) {
  Engine engine;
  Keeper& first = GameObject::create("First").addComponent<Keeper>();
  Keeper& second = GameObject::create("Second").addComponent<Keeper>();
  EXPECT_EQ(Keeper::instance.get(), &first);
  (void)second;
  GameObject::destroyImmediate(first.gameObject());
  EXPECT_FALSE(Keeper::instance);
  Keeper& third = GameObject::create("Third").addComponent<Keeper>();
  EXPECT_EQ(Keeper::instance.get(), &third);
  // The static reference outlives this test's engine, so it is emptied by hand.
  Keeper::instance.reset();
}

/// Dereferences a missing reference in update, as bad scene data would.
class Careless : public Component {
 public:
  Ref<GameObject> target;
  int updates = 0;
  void update() override {
    // Counted before the line that throws, so the count shows that the callback was entered in
    // each frame.
    ++updates;
    target->setActive(false);
  }
};

TEST(Guard, AMissingReferenceBecomesOneErrorLineAndTheNextCallbackStillRuns) {
  Engine engine;
  ScopedLogCapture log;
  Careless& c = GameObject::create("Thief").addComponent<Careless>();
  Probe& p = GameObject::create("Watcher").addComponent<Probe>();
  p.label = "watch";
  // The journal is shared, so the lines from earlier tests and from this setup are dropped first.
  Probe::journal().clear();
  // Two frames give two updates and two error lines, one per failed callback. The component is not
  // switched off after a failure.
  engine.runFrames(2);
  EXPECT_EQ(c.updates, 2);
  EXPECT_EQ(log.errorCount(), 2);
  // Object and type are matched separately, so the text between them does not matter.
  EXPECT_TRUE(log.contains("Thief/") && log.contains("Careless.update: reference to GameObject is not set")) << log.sink().lines.at(0).text;
  EXPECT_EQ(journalOf("watch.update").size(), 2u);
}

// The integer range leaves out its upper end, so range(0, 9) gives 0 to 8, while the float range
// may reach both ends.
TEST(RandomSource, DrawsStayInTheirRangesAndRepeatForASeed) {
  RandomSource r1(7), r2(7);
  for (int i = 0; i < 1000; ++i) {
    int n = r1.range(0, 9);
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 9);
    EXPECT_EQ(n, r2.range(0, 9));
    float f = r1.range(-1.0f, 1.0f);
    // The second source makes the same draws and drops the results. Without them the two sequences
    // would drift apart and the integer comparison would fail in the next round.
    r2.range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
    EXPECT_LE(glm::length(r1.insideUnitSphere()), 1.0f);
    r2.insideUnitSphere();
  }
  // An empty range gives its lower end.
  EXPECT_EQ(r1.range(5, 5), 5);
}

}  // namespace
}  // namespace tp::test

namespace tp::test {
namespace {

TEST(Registry, RefusesFieldsNamedLikeSceneKeysOrBoundTwice) {
  TypeInfo info;
  info.name = "Bad";
  // Binds into a TypeInfo of its own, so the registered entry for Holder stays as it is.
  Binder<Holder> b(info);
  EXPECT_THROW(b.field("type", &Holder::count), std::logic_error);
  EXPECT_THROW(b.field("enabled", &Holder::flag), std::logic_error);
  b.field("count", &Holder::count);
  // The first binding of "count" was accepted, so the name alone causes the refusal.
  EXPECT_THROW(b.field("count", &Holder::count), std::logic_error);
}

}  // namespace
}  // namespace tp::test
