// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "world_shapes.h"

namespace tp {
namespace {

using namespace tp::test;

/// A 2 m trigger zone at the origin and a small solid sphere moved along x.
struct TriggerZone : ::testing::Test {
  // Members are initialised in order of declaration, so the world must stay above the two
  // colliders that are added to it. The zone must stay above the ball too, because the collider
  // created first is the one reported as a.
  PhysicsWorld world;
  ColliderId zone = world.addCollider(collider(box({2, 2, 2}), {}, true));
  ColliderId ball = world.addCollider(collider(sphere(0.25f), at(-3)));

  // Returns the letters of this single step only, so an empty string means that the step reported
  // nothing. With the zone spanning -1..1 and a ball radius of 0.25, they overlap while x is
  // between -1.25 and 1.25.
  std::string stepAt(float x) {
    world.setPose(ball, at(x));
    world.step(0.02f);
    return phases(world);
  }
};

TEST_F(TriggerZone, ColliderCrossingReportsEnterThenStaysThenOneExit) {
  std::string trace;
  // The bar closes each step, which keeps silent steps visible. At -1.1 the ball reaches to -0.85
  // and enters, the next four positions stay inside, and 2.0 is the first one outside, giving X.
  for (float x : {-3.0f, -2.0f, -1.1f, -0.5f, 0.0f, 0.5f, 1.1f, 2.0f, 3.0f}) trace += stepAt(x) + "|";
  EXPECT_EQ(trace, "||E|S|S|S|S|X||");
}

TEST_F(TriggerZone, EventsNameBothColliders) {
  stepAt(0);
  ASSERT_EQ(world.contactEvents().size(), 1u);
  const ContactEvent& e = world.contactEvents()[0];
  EXPECT_EQ(e.a, zone);  // created first
  EXPECT_EQ(e.b, ball);
}

TEST_F(TriggerZone, SwitchedOffInsideEndsWithoutExitAndSwitchedOnEntersAgain) {
  EXPECT_EQ(stepAt(0), "E");
  // Switching off drops the contact without an X, and moving the ball while it is off stays
  // silent. Once it is on again the pair counts as new, hence E and not S.
  world.setEnabled(ball, false);
  EXPECT_EQ(stepAt(0), "");
  EXPECT_EQ(stepAt(0.1f), "");
  world.setEnabled(ball, true);
  EXPECT_EQ(stepAt(0.1f), "E");
  EXPECT_EQ(stepAt(0.2f), "S");
}

TEST_F(TriggerZone, SwitchingTheZoneOffAndOnGivesAFreshEnterForWhatIsInside) {
  EXPECT_EQ(stepAt(0), "E");
  world.setEnabled(zone, false);
  EXPECT_EQ(stepAt(0), "");
  world.setEnabled(zone, true);
  EXPECT_EQ(stepAt(0), "E");
}

TEST_F(TriggerZone, NothingMovingStillReportsStayEveryStep) {
  EXPECT_EQ(stepAt(0), "E");
  for (int i = 0; i < 3; ++i) {
    // Steps the world directly, since stepAt would call setPose and so touch the ball. A contact
    // between two resting colliders must still be reported on each step.
    world.step(0.02f);
    EXPECT_EQ(phases(world), "S");
  }
}

TEST_F(TriggerZone, RemovedColliderEndsWithoutExit) {
  stepAt(0);
  world.removeCollider(ball);
  world.step(0.02f);
  EXPECT_EQ(phases(world), "");
  EXPECT_FALSE(world.valid(ball));
}

TEST_F(TriggerZone, SolidPairsAndSameGroupPairsReportNothing) {
  // This solid box surrounds the ball's starting place, so the two overlap for certain and the
  // silence comes from neither being a trigger.
  ColliderId solid = world.addCollider(collider(box({1, 1, 1}), at(-3)));
  (void)solid;
  EXPECT_EQ(stepAt(-3), "");  // ball inside a solid box: no trigger involved
  ColliderId sameGroupZone = world.addCollider(collider(box({1, 1, 1}), at(5), true, 9));
  // Sharing group 9 silences the pair although the ball is in the middle of the zone. Group 0 is
  // no shared group: the fixture's zone and ball both have it and still report each other. Leaving
  // the group gives an E without the ball having moved.
  world.setGroup(ball, 9);
  EXPECT_EQ(stepAt(5), "");
  world.setGroup(ball, 0);
  EXPECT_EQ(stepAt(5), "E");
  (void)sameGroupZone;
}

TEST_F(TriggerZone, ZoneGrowingAroundTheBallKeepsItsContact) {
  EXPECT_EQ(stepAt(0), "E");
  // The ball is inside at each of these sizes, so replacing the shape must carry the contact on as
  // S. A shape change that rebuilt the pair would show up as a fresh E.
  for (float s : {2.2f, 2.4f, 2.6f}) {
    ShapeDesc bigger = box({s, s, s});
    EXPECT_TRUE(world.setShape(zone, bigger).empty());
    world.step(0.02f);
    EXPECT_EQ(phases(world), "S");
  }
}

TEST_F(TriggerZone, TriggerFlagChangeRestartsContacts) {
  EXPECT_EQ(stepAt(0), "E");
  // With no trigger left in the pair the contact ends, and it does so without an X. Turning the
  // flag back on starts a new contact.
  world.setTrigger(zone, false);  // two solids now
  EXPECT_EQ(stepAt(0), "");
  world.setTrigger(zone, true);
  EXPECT_EQ(stepAt(0), "E");
}

TEST(PhysicsWorldTriggers, FallingBodyCrossesATriggerOnce) {
  PhysicsWorld world;
  ColliderId zone = world.addCollider(collider(box({4, 1, 4}), at(0), true));
  BodyId body = world.addBody(bodyAt(at(0, 3)));
  ColliderId ball = world.addCollider(collider(sphere(0.2f), at(0, 3)));
  // The body has no shape of its own. The attached ball takes its pose from the body, which is why
  // the two positions are compared for equality at the end.
  world.attach(ball, body, Pose{});
  std::string trace;
  for (int i = 0; i < 150; ++i) {
    world.step(0.02f);
    std::string p = phases(world);
    // Runs of the same letter are folded into one, so the many S steps add a single S. A second
    // entry would still show, for example as ESXE.
    if (!p.empty() && (trace.empty() || trace.back() != p.back())) trace += p;
  }
  EXPECT_EQ(trace, "ESX");
  EXPECT_LT(world.bodyPose(body).position.y, -3.0f);
  EXPECT_EQ(world.pose(ball).position, world.bodyPose(body).position);
  (void)zone;
}

TEST(PhysicsWorldTriggers, FixturesThatNeverMovedMeetNothingUntilOneMoves) {
  PhysicsWorld world;
  ColliderId zone = world.addCollider(collider(box({2, 2, 2}), at(0), true));
  // The wall spans x = 0..1 and so overlaps the zone from the start. The silence of the first step
  // is due to neither having moved, not to a gap.
  ColliderId wall = world.addCollider(collider(box({1, 4, 4}), at(0.5f)));
  world.step(0.02f);
  EXPECT_EQ(phases(world), "");
  world.setPose(wall, at(0.6f));  // moved by code: now it counts
  world.step(0.02f);
  EXPECT_EQ(phases(world), "E");
  (void)zone;
}

// A quarter turn leaves a cube's bounds as they were: its pairs are looked for anyway.
TEST(PhysicsWorldTriggers, AFixtureTurnedInPlaceIntoAZoneCountsFromThatStep) {
  PhysicsWorld world;
  world.addCollider(collider(box({2, 2, 2}), at(0), true));
  // The cube spans x = 0.7..1.7 and already reaches 0.3 m into the zone. It is silent at first
  // because nothing has moved yet.
  ColliderId cube = world.addCollider(collider(box({1, 1, 1}), at(1.2f)));
  world.step(0.02f);
  EXPECT_EQ(phases(world), "");
  world.setPose(cube, Pose{{1.2f, 0, 0}, glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0))});
  world.step(0.02f);
  EXPECT_EQ(phases(world), "E");
}

/// A trigger box moved against a static triangle-mesh floor (20 m square at
/// y = 0) and a wall triangle in the plane x = 3: the overlap needs a depth of
/// 1 mm, and the box's edges are sharp.
struct BoxOnMesh {
  const char* label;
  Pose pose;
  const char* phases;
  // Without this, GoogleTest would print a failing parameter as raw bytes.
  friend void PrintTo(const BoxOnMesh& c, std::ostream* os) { *os << c.label; }
};

class TriggerBoxAgainstMesh : public ::testing::TestWithParam<BoxOnMesh> {};

TEST_P(TriggerBoxAgainstMesh, OverlapsOnlyWhereItSinksIntoATriangle) {
  auto mesh = std::make_shared<ColliderMesh>();
  // The first four vertices are the floor's corners, used by two triangles that face up. The last
  // three form the wall, which spans z = -1..1 at its foot, y = 0.5, and narrows to a point at y =
  // 3.
  mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}, {3, 0.5f, -1}, {3, 0.5f, 1}, {3, 3, 0}};
  mesh->indices = {0, 2, 1, 0, 3, 2, 4, 5, 6};
  ShapeDesc shape;
  shape.kind = ShapeKind::Mesh;
  shape.mesh = mesh;
  PhysicsWorld world;
  world.addCollider(collider(shape));
  // The helper needs its full name here because the new variable box already hides it in its own
  // initialiser. The box starts clear of the mesh at y = 5, and the later setPose makes it count
  // as moved.
  ColliderId box = world.addCollider(collider(tp::test::box({1, 1, 1}), at(0, 5), true));
  world.step(0.02f);
  world.setPose(box, GetParam().pose);
  world.step(0.02f);
  EXPECT_EQ(phases(world), GetParam().phases);
}

const glm::quat kTilt = glm::angleAxis(glm::quarter_pi<float>(), glm::vec3(0, 0, 1));

// The mesh has no inside: a box at y = -1 has its top at -0.5 and touches no triangle. Beside the
// wall, x = 2.4 reaches only 2.9, while 2.6 reaches 3.1 and cuts the plane x = 3. The last case
// reaches as far but spans z = 1.5..2.5, past the wall's edge at z = 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerBoxAgainstMesh,
    ::testing::Values(BoxOnMesh{"above", at(0, 0.51f), ""}, BoxOnMesh{"resting", at(0, 0.5f), ""},
                      BoxOnMesh{"sunk1cm", at(0, 0.49f), "E"}, BoxOnMesh{"halfSunk", at(0, 0), "E"},
                      BoxOnMesh{"wellBelow", at(0, -1), ""},
                      BoxOnMesh{"tiltedEdgeAbove", Pose{{0, 0.72f, 0}, kTilt}, ""},
                      BoxOnMesh{"tiltedEdgeIn", Pose{{0, 0.69f, 0}, kTilt}, "E"},
                      BoxOnMesh{"besideTheWall", at(2.4f, 2), ""}, BoxOnMesh{"intoTheWall", at(2.6f, 2), "E"},
                      BoxOnMesh{"pastTheWallsEdge", at(2.6f, 2, 2), ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PhysicsWorldTriggers, EventsComeExitsFirstThenEntersThenStays) {
  PhysicsWorld world;
  ColliderId a = world.addCollider(collider(box({2, 2, 2}), at(0), true));
  ColliderId b = world.addCollider(collider(box({2, 2, 2}), at(10), true));
  ColliderId c = world.addCollider(collider(box({2, 2, 2}), at(20), true));
  ColliderId probe1 = world.addCollider(collider(sphere(0.1f), at(0)));
  ColliderId probe2 = world.addCollider(collider(sphere(0.1f), at(20)));
  // The probes are created inside their zones and are never moved before the first step. Marking
  // them as movers makes them count at once, where plain fixtures would stay silent.
  world.setMover(probe1, true);
  world.setMover(probe2, true);
  world.step(0.02f);
  EXPECT_EQ(phases(world), "EE");
  world.setPose(probe1, at(10));  // leaves a, enters b; probe2 stays in c
  world.step(0.02f);
  // This must stop the test on a mismatch, as the lines below index three events. The zones were
  // created before the probes, so each event names its zone as a.
  ASSERT_EQ(phases(world), "XES");
  EXPECT_EQ(world.contactEvents()[0].a, a);
  EXPECT_EQ(world.contactEvents()[1].a, b);
  EXPECT_EQ(world.contactEvents()[2].a, c);
  (void)probe2;
}

}  // namespace
}  // namespace tp
