// SPDX-License-Identifier: MIT
// A body at rest sleeps; whatever takes its support away or pushes it wakes it.
#include <gtest/gtest.h>

#include <functional>

#include "world_shapes.h"

namespace tp {
namespace {

using namespace tp::test;

// Each case drops a one-metre box onto a floor collider, steps the world until the box should be
// asleep, and then makes one change through a function held in the case. The same test body serves
// every case and only reads the pose again after one more second. Cases that take the floor away
// expect a fall, and cases that push the box expect a shift.
constexpr float kStep = 0.02f;

struct Wake {
  const char* name;
  std::function<void(PhysicsWorld&, ColliderId floor, BodyId box)> act;
  bool falls;  // whether the box then drops below its resting height
};

class SleepingBody : public ::testing::TestWithParam<Wake> {};

TEST_P(SleepingBody, WakesWhenItsSupportChangesOrItIsPushed) {
  PhysicsWorld world;
  // The floor is 1 m thick and centred at y = -0.5, so its top is y = 0 and the box rests with its
  // centre at 0.5.
  const ColliderId floor = world.addCollider(collider(box({10, 1, 10}), at(0, -0.5f)));
  const BodyId box1 = world.addBody(bodyAt(at(0, 0.5f), 1, false));
  world.attach(world.addCollider(collider(box({1, 1, 1}), at(0, 0.5f))), box1, Pose{});
  for (int i = 0; i < 300; ++i) world.step(kStep);  // six seconds at rest: asleep by now
  const glm::vec3 rest = world.bodyPose(box1).position;
  ASSERT_NEAR(rest.y, 0.5f, 0.05f);

  GetParam().act(world, floor, box1);
  // 50 steps of 0.02 s make one second, enough to fall past the 1 m limit. The floor moved to y =
  // -20 has its top at -19.5, too far down to catch the box in that time.
  for (int i = 0; i < 50; ++i) world.step(kStep);
  const glm::vec3 now = world.bodyPose(box1).position;
  if (GetParam().falls) EXPECT_LT(now.y, rest.y - 1) << "the box stayed asleep in the air";
  else EXPECT_GT(glm::length(now - rest), 0.2f) << "the box stayed asleep";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, SleepingBody,
    ::testing::Values(
        Wake{"FloorSwitchedOff", [](PhysicsWorld& w, ColliderId f, BodyId) { w.setEnabled(f, false); }, true},
        Wake{"FloorRemoved", [](PhysicsWorld& w, ColliderId f, BodyId) { w.removeCollider(f); }, true},
        Wake{"FloorMovedAway", [](PhysicsWorld& w, ColliderId f, BodyId) { w.setPose(f, at(0, -20)); }, true},
        Wake{"FloorMadeATrigger", [](PhysicsWorld& w, ColliderId f, BodyId) { w.setTrigger(f, true); }, true},
        Wake{"Pushed", [](PhysicsWorld& w, ColliderId, BodyId b) { w.addForce(b, {5, 0, 0}, ForceMode::VelocityChange); },
             false},
        Wake{"GivenAVelocity", [](PhysicsWorld& w, ColliderId, BodyId b) { w.setVelocity(b, {0, 0, 5}); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tp
