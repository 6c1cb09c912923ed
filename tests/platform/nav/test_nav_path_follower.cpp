// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_path_follower.h"
#include "platform/nav/nav_query.h"
#include "platform/nav/nav_scenes.h"

namespace tp {
namespace {

using navtest::addBlock;
using navtest::addFloor;
using navtest::addWall;

// Drives a path follower over small generated nav meshes and checks where it goes, how fast it
// moves and what it logs. All but the last test share a room built in SetUp. A test warps the
// follower to a start, sets a destination and calls update once per frame with the query; the body
// then moves either by the follower's own position or by adding desiredVelocity times the frame
// time. The fixed 60 Hz step keeps runs repeatable and lets frame counts stand for seconds.
constexpr float kDt = 1.0f / 60.0f;
const glm::vec2 kBoxCenter(0, 0), kBoxSize(2, 6);

// Looks at x and z only, so height never matters. The comparison is strict: a point exactly on the
// edge counts as outside.
bool insideRect(glm::vec3 p, glm::vec2 center, glm::vec2 size) {
  const glm::vec2 d = glm::abs(glm::vec2(p.x, p.z) - center);
  return d.x < size.x / 2 && d.y < size.y / 2;
}

/// Who moves the body: the follower itself, or a mover applying the desired velocity.
enum class Driver { Follower, Mover };

/// A 12 x 12 m room with a long box in the middle; the agent starts west of it.
class NavFollowerRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    NavGeometry g;
    addFloor(g, {0, 0}, {12, 12});
    addBlock(g, kBoxCenter, kBoxSize);
    addFloor(g, {30, 0}, {4, 4});  // an island nothing leads to
    mesh = NavMesh::build(g);
    // A fatal failure in SetUp keeps the test body from running, so the tests can dereference mesh
    // and query without checking them again.
    ASSERT_TRUE(mesh);
    query = std::make_unique<NavQuery>(*mesh);
    follower.setLabel("walker");
  }

  /// Runs frames; returns false as soon as the body enters the (inflated) box.
  bool run(int frames, Driver driver, const NavSteering& steering) {
    for (int i = 0; i < frames; ++i) {
      if (driver == Driver::Mover) {
        // The follower is told where the body really is, and only its wish is applied afterwards,
        // so the body reaches the next update one step further on.
        follower.update(query.get(), kDt, steering, body);
        body += follower.desiredVelocity() * kDt;
      } else {
        follower.update(query.get(), kDt, steering, std::nullopt);
        body = follower.position();
      }
      speeds.push_back(glm::length(follower.desiredVelocity()));
      // Adding 0.3 to the full size moves each side out by 0.15 m: the body fails at |x| < 1.15
      // together with |z| < 3.15.
      if (insideRect(body, kBoxCenter, kBoxSize + glm::vec2(0.3f))) return false;
    }
    return true;
  }

  // Members are destroyed in reverse order, so the query built on this mesh goes before the mesh
  // does.
  std::unique_ptr<NavMesh> mesh;
  std::unique_ptr<NavQuery> query;
  NavPathFollower follower;
  glm::vec3 body{-4, 0, 0};
  // One entry per frame, including the frame that enters the box. Nothing clears it, so a second
  // run appends to the first.
  std::vector<float> speeds;
};

TEST_F(NavFollowerRoom, WalksRoundTheObstacleAndStopsAtTheStoppingDistance) {
  struct Case {
    Driver driver;
    float stoppingDistance;
  };
  for (const Case c : {Case{Driver::Mover, 0.0f}, Case{Driver::Mover, 1.5f}, Case{Driver::Follower, 0.0f},
                       Case{Driver::Follower, 1.5f}}) {
    SCOPED_TRACE(testing::Message() << (c.driver == Driver::Mover ? "mover" : "follower") << " stop "
                                    << c.stoppingDistance);
    // All four cases use one fixture, so path, body and follower position must be put back before
    // each.
    follower.resetPath();
    body = {-4, 0, 0};
    follower.warp(body);
    const glm::vec3 target(4, 0, 0.5f);
    follower.setDestination(target);
    NavSteering steering;
    steering.maxSpeed = 2.0f;
    steering.stoppingDistance = c.stoppingDistance;
    // The way round the box is about 11 m, some 5.5 s at 2 m/s, so 8 s leaves time to brake and
    // then stay halted.
    ASSERT_TRUE(run(8 * 60, c.driver, steering)) << "walked into the box at " << body.x << ", " << body.z;
    EXPECT_TRUE(follower.hasPath());
    EXPECT_TRUE(follower.arrived(steering));
    EXPECT_EQ(follower.desiredVelocity(), glm::vec3(0.0f));
    const float left = glm::distance(glm::vec2(body.x, body.z), glm::vec2(target.x, target.z));
    EXPECT_LE(left, c.stoppingDistance + 0.05f);
    // It stops at the stopping distance, not short of it and not at the target.
    if (c.stoppingDistance > 0) {
      EXPECT_GE(left, c.stoppingDistance - 0.3f);
    }
    // The remaining distance counts to the destination itself, not to the stopping point: after
    // halting with 1.5 it still reads about 1.5.
    EXPECT_NEAR(follower.remainingDistance(), c.stoppingDistance, 0.05f);
  }
}

TEST_F(NavFollowerRoom, RunsAtMaxSpeedThenBrakesSmoothlyToAHalt) {
  follower.warp({-4, 0, -4});
  follower.setDestination({-4, 0, 4});  // a straight run along the west side
  NavSteering steering;
  steering.maxSpeed = 3.0f;
  steering.acceleration = 6.0f;
  ASSERT_TRUE(run(5 * 60, Driver::Mover, steering));
  ASSERT_GT(speeds.size(), 60u);
  EXPECT_FLOAT_EQ(speeds[30], 3.0f);
  // Braking from 3 m/s at 6 m/s² takes half a second: speeds fall, never rise.
  const auto firstSlow = std::find_if(speeds.begin(), speeds.end(), [](float s) { return s < 2.99f; });
  ASSERT_NE(firstSlow, speeds.end());
  // The search for firstSlow begins at frame 0, so a gradual start would be found first and fail
  // here as speeds rise. Full speed is therefore expected from the first frame, with acceleration
  // shaping only the braking. Equal neighbours pass, so the zeros after the halt do no harm.
  EXPECT_TRUE(std::is_sorted(firstSlow, speeds.end(), std::greater<>()));
  // Counting only speeds above zero leaves out the frames spent standing. 3 / 6 = 0.5 s is 30
  // frames, and the tolerance allows roughly 24 to 36.
  EXPECT_NEAR(static_cast<float>(std::count_if(firstSlow, speeds.end(), [](float s) { return s > 0; })) * kDt, 0.5f,
              0.1f);
  EXPECT_NEAR(body.z, 4.0f, 0.02f);
}

TEST_F(NavFollowerRoom, FollowsAMovingTarget) {
  follower.warp(body);
  NavSteering steering;
  steering.maxSpeed = 3.0f;
  steering.stoppingDistance = 0.5f;
  glm::vec3 target(4, 0, -4);
  int replans = 0;
  // The origin is far from the first target, so the first plan is counted too.
  glm::vec3 lastCorner(0.0f);
  for (int frame = 0; frame < 8 * 60; ++frame) {
    target.z = std::min(4.0f, -4.0f + frame * kDt);  // walks north at 1 m/s
    follower.setDestination(target);                   // as the destination setter does each frame
    follower.update(query.get(), kDt, steering, body);
    body += follower.desiredVelocity() * kDt;
    ASSERT_FALSE(insideRect(body, kBoxCenter, kBoxSize + glm::vec2(0.3f)));
    // The target moves about 1.7 cm a frame. Comparing with the last counted end, not the previous
    // frame's, lets small shifts add up until they pass 5 cm.
    if (!follower.corners().empty() && glm::distance(follower.corners().back(), lastCorner) > 0.05f) {
      ++replans;
      lastCorner = follower.corners().back();
    }
  }
  EXPECT_GT(replans, 5);  // the path's end kept moving with the target
  EXPECT_NEAR(glm::distance(glm::vec2(body.x, body.z), glm::vec2(target.x, target.z)), 0.5f, 0.15f);
}

TEST_F(NavFollowerRoom, ReachesADestinationNudgedByLessThanTheRepathDistance) {
  follower.warp(body);
  follower.setDestination({-4, 0, 3});
  NavSteering steering;
  ASSERT_TRUE(run(10, Driver::Mover, steering));
  const glm::vec3 nudged(-4.06f, 0, 3.05f);
  follower.setDestination(nudged);
  ASSERT_TRUE(run(4 * 60, Driver::Mover, steering));
  // The nudge is sqrt(0.06² + 0.05²), about 0.078 m. Halting at the old destination would miss by
  // that much, well over the 0.015 m allowed.
  EXPECT_LT(glm::distance(glm::vec2(body.x, body.z), glm::vec2(nudged.x, nudged.z)), 0.015f);
}

TEST_F(NavFollowerRoom, UnreachableOrOffMeshDestinationsLeaveItStillWithOneLogLine) {
  struct Case {
    const char* what;
    glm::vec3 destination;
    const char* reason;
  };
  // The island spans x from 28 to 32 and the main floor ends at 6, so x = 20 is 8 m from the
  // nearest floor.
  const Case cases[] = {
      {"island", {30, 0, 0}, "no path"},
      {"off the mesh", {20, 0, 0}, "off the navmesh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh capture per case makes the count of one cover 180 frames of asking for the same
    // destination.
    ScopedLogCapture log;
    follower.resetPath();
    body = {-4, 0, 0};
    follower.warp(body);
    const glm::vec3 start = body;
    for (int frame = 0; frame < 3 * 60; ++frame) {
      follower.setDestination(c.destination);
      follower.update(query.get(), kDt, NavSteering{}, body);
      body += follower.desiredVelocity() * kDt;
      ASSERT_EQ(follower.desiredVelocity(), glm::vec3(0.0f));
    }
    EXPECT_EQ(body, start);
    EXPECT_FALSE(follower.hasPath());
    EXPECT_EQ(log.count("cannot go to"), 1);
    EXPECT_TRUE(log.contains(c.reason));
    EXPECT_TRUE(log.contains("walker"));
  }
}

TEST_F(NavFollowerRoom, WalksAgainWhenTheDestinationBecomesReachable) {
  ScopedLogCapture log;
  follower.warp(body);
  follower.setDestination({30, 0, 0});
  follower.update(query.get(), kDt, NavSteering{}, body);
  EXPECT_FALSE(follower.hasPath());
  follower.setDestination({-4, 0, 4});
  follower.update(query.get(), kDt, NavSteering{}, body);
  EXPECT_TRUE(follower.hasPath());
  EXPECT_GT(glm::length(follower.desiredVelocity()), 0.0f);
  // A second failure after a success is a new fact: it is logged again.
  follower.setDestination({30, 0, 0});
  follower.update(query.get(), kDt, NavSteering{}, body);
  EXPECT_EQ(log.count("cannot go to"), 2);
}

TEST_F(NavFollowerRoom, StoppedOrZeroSpeedKeepsThePathButWantsNoMotion) {
  follower.warp(body);
  follower.setDestination({4, 0, 0});
  NavSteering stopped;
  stopped.isStopped = true;
  NavSteering still;
  still.maxSpeed = 0.0f;
  for (const NavSteering& s : {stopped, still}) {
    follower.update(query.get(), kDt, s, body);
    EXPECT_TRUE(follower.hasPath());
    EXPECT_EQ(follower.desiredVelocity(), glm::vec3(0.0f));
    // The straight line is 8 m but runs through the box, so a value above 8 shows the distance is
    // measured along the path.
    EXPECT_GT(follower.remainingDistance(), 8.0f);
  }
}

TEST_F(NavFollowerRoom, ATeleportedBodyIsFollowedFromWhereItLands) {
  follower.warp(body);
  follower.setDestination({4, 0, 0});
  NavSteering steering;
  ASSERT_TRUE(run(30, Driver::Mover, steering));
  body = {5, 0, -5};  // moved by something else, to the far side of the box
  follower.update(query.get(), kDt, steering, body);
  // From (5, -5) to (4, 0) is sqrt(1 + 25), about 5.1 m, with nothing in between. The limit of 6
  // rules out a distance still measured along the old route.
  EXPECT_LT(follower.remainingDistance(), 6.0f);
  const glm::vec3 v = follower.desiredVelocity();
  EXPECT_LT(v.x, 0.0f);  // heads back west-north to (4, 0), not round the box
  EXPECT_GT(v.z, 0.0f);
}

TEST_F(NavFollowerRoom, PlansAgainWhenTheNavmeshIsPatched) {
  follower.warp(body);
  follower.setDestination({-4, 0, 4});
  follower.update(query.get(), kDt, NavSteering{}, body);
  ASSERT_TRUE(follower.hasPath());
  NavGeometry g;
  addFloor(g, {0, 0}, {12, 12});
  addBlock(g, kBoxCenter, kBoxSize);
  addFloor(g, {30, 0}, {4, 4});
  addWall(g, {-6, 2}, {6, 2});  // cuts the room between the agent and its destination
  // The geometry repeats the whole room plus the wall, while the box given here covers only a thin
  // strip around z = 2. The mesh is changed in place, so the same query is used afterwards.
  ASSERT_TRUE(mesh->rebuildArea(g, {-6, 0, 1.9f}, {6, 2.5f, 2.1f}));
  ScopedLogCapture log;
  // The destination is not set again: update alone has to notice that the mesh changed and drop
  // the old path.
  follower.update(query.get(), kDt, NavSteering{}, body);
  EXPECT_FALSE(follower.hasPath());
  EXPECT_TRUE(log.contains("no path"));
}

TEST(NavFollowerWithoutMesh, StandsStillAndPlansOnceAMeshAppears) {
  NavPathFollower follower;
  follower.warp({0, 0, 0});
  follower.setDestination({2, 0, 0});
  for (int i = 0; i < 10; ++i) follower.update(nullptr, kDt, NavSteering{}, glm::vec3(0.0f));
  EXPECT_EQ(follower.desiredVelocity(), glm::vec3(0.0f));
  EXPECT_FALSE(follower.hasPath());
  NavGeometry g;
  addFloor(g, {0, 0}, {6, 6});
  const auto mesh = NavMesh::build(g);
  ASSERT_TRUE(mesh);
  const NavQuery query(*mesh);
  // The destination was set before any mesh existed and is not repeated, so it must survive the
  // ten updates with a null query.
  follower.update(&query, kDt, NavSteering{}, glm::vec3(0.0f));
  EXPECT_TRUE(follower.hasPath());
  EXPECT_GT(follower.desiredVelocity().x, 0.0f);
}

}  // namespace
}  // namespace tp
