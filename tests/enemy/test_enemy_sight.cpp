// SPDX-License-Identifier: MIT
// What the enemy's three sight rays see, and what the alarm and a blinding do to it.
#include "enemy_scene.h"
#include "platform/anim/animator.h"
#include "platform/nav/destination_setter.h"
#include "platform/render/debug_draw.h"

namespace enemytest {
namespace {

using S = EnemySightNew::states;

struct SightCase {
  const char* name;
  // Relative to an enemy at the origin that faces +z, so a positive z is ahead of it and a
  // positive x is to its right.
  glm::vec3 player;
  S before;
  S expected;
  // The members from here on have defaults, so most rows give four values. A row that sets the
  // alarm must spell out those before it too, as in 1, 8, false, true.
  float attackDistance = 1;
  float sightDistance = 8;
  bool wall = false;   // a wall across z = 3
  bool alarm = false;
};
void PrintTo(const SightCase& c, std::ostream* os) { *os << c.name; }

class SightTest : public EnemyTest, public ::testing::WithParamInterface<SightCase> {};

/// The enemy stands at the origin facing +z; one sight test runs.
TEST_P(SightTest, DecidesTheState) {
  const SightCase& c = GetParam();
  start([&](tp::Json& scene) {
    if (c.wall)
      add(scene, R"({"name": "Wall", "position": [0, 1.5, 3], "components": [{"type": "BoxCollider", "size": [10, 3, 0.3]}]})");
  }, 0.4f);
  EnemySightNew& e = release();
  // The pose is set after release(), since the table's positions count from the origin. The
  // quaternion is given w first, so this is no rotation at all.
  e.node().setPositionAndRotation(glm::vec3(0), glm::quat(1, 0, 0, 0));
  e.attackDistance = c.attackDistance;
  e.sightDistance = c.sightDistance;
  e.state = c.before;
  e.Alarm = c.alarm;
  // A chase in progress has the player as its target.
  if (c.before == S::CHASE) e.target = &hero();
  else e.target.reset();
  placePlayer(c.player);
  // One sight test is called directly instead of running a frame. The enemy cannot move in
  // between, which matters for limits as fine as 1 against 1.01.
  e.fixedUpdate();
  EXPECT_EQ(e.state, c.expected) << EnemySightNew::stateName(e.state);
  // The alarm overrides the state but not the sighting: with the player at z = 3 the enemy ends up
  // Trapped and still has the player as its target. A chase that goes on keeps its target even
  // with the player behind.
  const bool seen = c.expected == S::CHASE || c.expected == S::ATTACK || (c.alarm && c.player.z > 0);
  EXPECT_EQ(e.target.get() == &hero(), seen);
}

// The point (3, 0, 3) lies 45 degrees to the side and about 4.2 m away, within the range of 8.
// (1.5, 0, 4) is about 21 degrees off, between the middle ray and the right one, and so goes
// unseen. The rows at 8 and 8.01 show that the limit itself still belongs to the chase.
INSTANTIATE_TEST_SUITE_P(
    Table, SightTest,
    ::testing::Values(SightCase{"exactlyAtAttackDistanceIsAttacked", {0, 0, 1}, S::PATROL, S::ATTACK},
                      SightCase{"justBeyondAttackDistanceIsChased", {0, 0, 1.01f}, S::PATROL, S::CHASE},
                      SightCase{"onTheRightRay", {3, 0, 3}, S::PATROL, S::CHASE},
                      SightCase{"onTheLeftRay", {-3, 0, 3}, S::PATROL, S::CHASE},
                      SightCase{"besideTheEnemyIsNotSeen", {2, 0, 0}, S::PATROL, S::PATROL},
                      SightCase{"closeBehindTheEnemyIsNotSeen", {0, 0, -0.9f}, S::PATROL, S::PATROL},
                      SightCase{"betweenTheRaysIsNotSeen", {1.5f, 0, 4}, S::PATROL, S::PATROL},
                      SightCase{"hiddenByAWallIsNotSeen", {0, 0, 5}, S::PATROL, S::PATROL, 1, 8, true},
                      SightCase{"beyondTheRaysIsNotSeen", {0, 0, 9}, S::PATROL, S::PATROL},
                      SightCase{"investigatingEnemyStillChasesWhatItSees", {0, 0, 4}, S::INVESTIGATE, S::CHASE},
                      SightCase{"aFartherPlayerTurnsAttackIntoChase", {0, 0, 3}, S::ATTACK, S::CHASE},
                      SightCase{"chaseAtExactlySightDistanceGoesOn", {0, 0, -8}, S::CHASE, S::CHASE},
                      SightCase{"chaseJustBeyondSightDistanceEnds", {0, 0, -8.01f}, S::CHASE, S::PATROL},
                      SightCase{"theAlarmForcesTrappedOverASighting", {0, 0, 3}, S::PATROL, S::Trapped, 1, 8, false, true},
                      SightCase{"theAlarmForcesTrappedOverAnAttack", {0, 0, 1}, S::PATROL, S::Trapped, 1, 8, false, true}));

TEST_F(EnemyTest, ALostChaseLooksAroundAndForgetsTheTarget) {
  start({}, 0.4f);
  EnemySightNew& e = release();
  e.node().setPositionAndRotation(glm::vec3(0), glm::quat(1, 0, 0, 0));
  placePlayer({0, 0, 4});
  e.fixedUpdate();
  ASSERT_EQ(e.state, S::CHASE);
  // The player stays 4 m ahead and the range shrinks below that, so the next sight test ends the
  // chase and clears the target together.
  e.sightDistance = 3;
  e.fixedUpdate();
  EXPECT_EQ(e.state, S::PATROL);
  EXPECT_FALSE(e.target);
  EXPECT_EQ(e.anim->currentStateName(), "lookAround");
}

TEST_F(EnemyTest, SightRaysPassThePlayerOnTheIgnoreRaycastLayer) {
  start({}, 0.4f);
  EnemySightNew& e = release();
  e.node().setPositionAndRotation(glm::vec3(0), glm::quat(1, 0, 0, 0));
  // The spot, 4 m straight ahead, is the one that starts a chase in the test above. The layer is
  // the only thing that keeps the rays from meeting the player.
  hero().setLayer(tp::kIgnoreRaycastLayer);
  placePlayer({0, 0, 4});
  e.fixedUpdate();
  EXPECT_EQ(e.state, S::PATROL);
}

TEST_F(EnemyTest, BlindingSeesNothingForThreeSecondsThenRangesForty) {
  start({}, 0.4f);
  EnemySightNew& e = release();
  e.sightDistance = 25;
  e.state = S::CHASE;
  e.target = &hero();
  // The sequence runs up to its first wait within this call, so the range is already 0 and the log
  // line written before any frame. The later part, which sets 40, needs frames to run.
  e.startSequence(std::string_view("targetSetter"));
  EXPECT_EQ(e.sightDistance, 0);
  EXPECT_TRUE(log.sink().contains("uk"));
  // The running chase ends at once, with a look around.
  e.fixedUpdate();
  EXPECT_EQ(e.state, S::PATROL);
  EXPECT_EQ(e.anim->currentStateName(), "lookAround");
  // A player right in front is not seen while blinded.
  bool seen = false;
  // At 60 frames a second 170 frames are about 2.83 s, just short of the three seconds. The
  // run(0.2) after the loop passes them and finds the new range.
  for (int i = 0; i < 170; ++i) {
    glm::vec3 ahead = e.node().position() + e.node().forward() * 2.0f;
    placePlayer(ahead);
    frame();
    seen = seen || e.state != S::PATROL;
  }
  EXPECT_FALSE(seen);
  EXPECT_EQ(e.sightDistance, 0);
  run(0.2);
  EXPECT_EQ(e.sightDistance, 40);
}

}  // namespace
}  // namespace enemytest

namespace enemytest {
namespace {

// The overlay's switch is global. The destructor turns it off even when a failed ASSERT leaves the
// test early, so later tests do not start with it on.
struct OverlayOn {
  OverlayOn() { tp::DebugDraw::setEnabled(true); }
  ~OverlayOn() { tp::DebugDraw::setEnabled(false); }
};

TEST_F(EnemyTest, TheOverlayShowsTheRaysRedWhereTheyMeetThePlayerTheStateAndThePath) {
  start({}, 0.4f);
  EnemySightNew& e = release();
  e.node().setPositionAndRotation(glm::vec3(0), glm::quat(1, 0, 0, 0));
  placePlayer({3, 0, 3});  // on the right ray
  e.fixedUpdate();
  OverlayOn overlay;
  // Drawing happens in lateUpdate() and uses what the sight test before it found, so fixedUpdate()
  // has to come first.
  e.lateUpdate();
  const auto& lines = tp::DebugDraw::lines();
  ASSERT_GE(lines.size(), 3u);
  // The rays are drawn first and in a fixed order: middle, right, left. More lines may follow for
  // the path, which is why the count is checked as at least three.
  const glm::vec4 red{0.95f, 0.15f, 0.1f, 1}, green{0.2f, 0.9f, 0.2f, 1};
  EXPECT_EQ(lines[0].color, green);
  EXPECT_NEAR(glm::distance(lines[0].from, lines[0].to), e.sightDistance, 1e-3f) << "a clear ray runs its full length";
  EXPECT_EQ(lines[1].color, red);
  // The player at (3, 0, 3) is about 4.24 m away, so a ray that stops there is shorter than 4.3,
  // far below its full length.
  EXPECT_LT(glm::distance(lines[1].from, lines[1].to), 4.3f) << "the right ray stops at the player";
  EXPECT_EQ(lines[2].color, green);
  ASSERT_EQ(tp::DebugDraw::labels().size(), 1u);
  EXPECT_EQ(tp::DebugDraw::labels()[0].text, "CHASE / target: Hero");
  // The old lines are cleared first, so an empty list afterwards shows that this lateUpdate()
  // added nothing.
  tp::DebugDraw::clear();
  tp::DebugDraw::setEnabled(false);
  e.lateUpdate();
  EXPECT_TRUE(tp::DebugDraw::lines().empty()) << "nothing is drawn while the overlay is off";
}

}  // namespace
}  // namespace enemytest
