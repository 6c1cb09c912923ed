// SPDX-License-Identifier: MIT
// The frame calls each component only for the callbacks its type overrides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace tp::test {
namespace {

// Small components append "object.callback" strings to one static list, and the order tests
// compare that list with exact sequences after stepping the engine. The table tests need no
// engine: they ask Component for the bit mask of a type alone. The list outlives a single test, so
// the fixture clears it in SetUp, and a test that checks frame by frame clears it again between
// steps.
std::vector<std::string>& calls() {
  static std::vector<std::string> list;
  return list;
}

struct Noting : Component {
  void note(const char* what) { calls().push_back(gameObject().name() + "." + what); }
};
struct UpdateOnly : Noting {
  void update() override { note("update"); }
};
struct LateOnly : Noting {
  void lateUpdate() override { note("lateUpdate"); }
};
struct AllThree : Noting {
  void fixedUpdate() override { note("fixedUpdate"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("lateUpdate"); }
};
struct InheritsUpdate : UpdateOnly {};
struct Plain : Component {};
// Members of a class are private by default, so this override is private and still has to count in
// the mask.
class PrivateOverride : public Component {
  void fixedUpdate() override {}
};

struct Flags {
  const char* type;
  unsigned char callbacks, expected;
};

TEST(FrameCallbacks, ATypeCountsTheCallbacksItOrAnAncestorBelowComponentOverrides) {
  const Flags table[] = {
      {"UpdateOnly", Component::frameCallbacksOf<UpdateOnly>(), Component::kUpdate},
      {"LateOnly", Component::frameCallbacksOf<LateOnly>(), Component::kLateUpdate},
      {"AllThree", Component::frameCallbacksOf<AllThree>(), Component::kAllFrameCallbacks},
      {"InheritsUpdate", Component::frameCallbacksOf<InheritsUpdate>(), Component::kUpdate},
      {"Plain", Component::frameCallbacksOf<Plain>(), 0},
      {"PrivateOverride", Component::frameCallbacksOf<PrivateOverride>(), Component::kFixedUpdate},
  };
  // gtest prints an unsigned char as a character, so the casts make a failed mask show as a
  // number.
  for (const Flags& f : table) EXPECT_EQ(int(f.callbacks), int(f.expected)) << f.type;
}

struct EnterOnly : Component {
  void onTriggerEnter(Collider&) override {}
};
// The inherited bit and the type's own bit are expected together, as kTriggerEnter |
// kTriggerStay2D.
struct InheritsEnterAddsStay2D : EnterOnly {
  void onTriggerStay2D(Collider2D&) override {}
};

TEST(TriggerCallbacks, ATypeCountsTheTriggerCallbacksItOrAnAncestorBelowComponentOverrides) {
  const Flags table[] = {
      {"EnterOnly", Component::triggerCallbacksOf<EnterOnly>(), Component::kTriggerEnter},
      {"InheritsEnterAddsStay2D", Component::triggerCallbacksOf<InheritsEnterAddsStay2D>(),
       Component::kTriggerEnter | Component::kTriggerStay2D},
      {"Plain", Component::triggerCallbacksOf<Plain>(), 0},
      {"AllThree", Component::triggerCallbacksOf<AllThree>(), 0},
  };
  for (const Flags& f : table) EXPECT_EQ(int(f.callbacks), int(f.expected)) << f.type;
}

TEST(TriggerCallbacks, AddingByTypeKeepsTheMaskAndAnUnknownTypeHearsAll) {
  Engine engine;
  GameObject& o = GameObject::create("O");
  auto& typed = o.addComponent<EnterOnly>();
  // The same type handed over as a ready-made pointer is expected to hear kTriggerStay too,
  // although it overrides just the enter callback.
  auto& untyped = o.addComponent(std::make_unique<EnterOnly>());
  EXPECT_TRUE(typed.hearsTrigger(Component::kTriggerEnter));
  EXPECT_FALSE(typed.hearsTrigger(Component::kTriggerStay | Component::kTriggerExit));
  EXPECT_TRUE(untyped.hearsTrigger(Component::kTriggerStay));
}


class FrameCallbackOrder : public ::testing::Test {
 protected:
  void SetUp() override { calls().clear(); }
  Engine engine;
};

TEST_F(FrameCallbackOrder, EachCallbackReachesItsComponentsInTheOrderTheyWereAdded) {
  GameObject::create("A").addComponent<LateOnly>();
  GameObject::create("B").addComponent<AllThree>();
  GameObject::create("C").addComponent<Plain>();
  GameObject::create("D").addComponent<InheritsUpdate>();
  // The fixed step equals the frame time, so one step brings one fixedUpdate.
  engine.clock().fixedDeltaTime = 1.0 / 60;
  engine.step(1.0 / 60);
  // Lines group by callback first and by order of adding second: A was added first but appears at
  // lateUpdate, and C overrides nothing, so it is absent.
  EXPECT_EQ(calls(), (std::vector<std::string>{"B.fixedUpdate", "B.update", "D.update", "A.lateUpdate", "B.lateUpdate"}));
}

/// Switches its target on during its update.
struct Enabler : UpdateOnly {
  Component* target = nullptr;
  void update() override {
    UpdateOnly::update();
    // The target is null in the first frame, which must show B disabled before anything switches
    // it on.
    if (target && !target->enabled()) target->setEnabled(true);
  }
};

TEST_F(FrameCallbackOrder, AComponentEnabledDuringAFrameGetsItsCallbacksFromTheNextOne) {
  auto& enabler = GameObject::create("A").addComponent<Enabler>();
  auto& late = GameObject::create("B").addComponent<AllThree>();
  late.setEnabled(false);
  engine.clock().fixedDeltaTime = 1.0;  // no fixed step in these frames
  engine.step(1.0 / 60);
  EXPECT_EQ(calls(), (std::vector<std::string>{"A.update"}));
  calls().clear();
  enabler.target = &late;
  engine.step(1.0 / 60);
  // B is switched on during A's update, before the late pass, yet it gets neither update nor
  // lateUpdate in this frame.
  EXPECT_EQ(calls(), (std::vector<std::string>{"A.update"}));
  calls().clear();
  engine.step(1.0 / 60);
  // B.fixedUpdate stays absent because three frames add up to 0.05 seconds, short of the 1.0 step.
  EXPECT_EQ(calls(), (std::vector<std::string>{"A.update", "B.update", "B.lateUpdate"}));
}

}  // namespace
}  // namespace tp::test
