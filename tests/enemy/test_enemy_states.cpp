// SPDX-License-Identifier: MIT
// The enemy's set-up, its states' work each frame and the transitions they make.
#include "enemy_scene.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/nav/destination_setter.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shape_colliders.h"
#include "platform/render/mesh_renderer.h"

namespace enemytest {
namespace {

using S = EnemySightNew::states;

TEST_F(EnemyTest, ActivationPlacesTheEnemyAtTheLevelStartAndPatrolsItsGroup) {
  start();
  EnemySightNew& e = release();
  // The tolerance leaves room for a little patrol movement, since the enemy sets off at once. The
  // reactivation test can ask for 1e-4 because it looks before another frame runs.
  EXPECT_LT(glm::distance(e.node().position(), glm::vec3(0)), 0.1f);
  EXPECT_EQ(game().Mavrel.get(), &object("Enemy"));
  ASSERT_EQ(e.waypoints.size(), 3u);
  EXPECT_EQ(e.waypoints[0]->name(), "Start");
  EXPECT_EQ(e.waypoints[2]->name(), "East");
  EXPECT_EQ(e.MavrelMovementPoints.size(), 3u);
  EXPECT_EQ(e.player.get(), &hero());
  EXPECT_EQ(e.state, S::PATROL);
  EXPECT_TRUE(e.alive);
  EXPECT_TRUE(e.isSequenceRunning("FSM"));
  EXPECT_TRUE(log.sink().contains("PositionSet"));
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(EnemyTest, ReactivationReturnsToTheStartInPatrolAndKeepsTheRouteIndex) {
  start();
  EnemySightNew& e = release();
  hero().setActive(false);  // out of the way
  run(2);
  // Both values differ from what a fresh patrol starts with, so the checks can tell them apart:
  // the state has to be put back, the index has to survive. No frame runs between switching the
  // object on and the checks, so what they see is the work of activation itself and not of a
  // patrol step.
  e.state = S::INVESTIGATE;
  e.wayPointInd = 2;
  object("Enemy").setActive(false);
  object("Enemy").setActive(true);
  EXPECT_LT(glm::distance(e.node().position(), glm::vec3(0)), 1e-4f);
  EXPECT_EQ(e.state, S::PATROL);
  EXPECT_EQ(e.wayPointInd, 2);
}

TEST_F(EnemyTest, ReEnablingTheComponentAloneStillRunsOneStateMachine) {
  start();
  EnemySightNew& e = release();
  hero().setActive(false);
  e.setEnabled(false);
  e.setEnabled(true);
  e.state = S::INVESTIGATE;
  e.timer = 0;
  // A wait of 100 keeps the investigation from ending during the measured second. If the old state
  // machine were still running beside the new one, both would add the frame time and the timer
  // would read about 2.
  e.investigateWait = 100;
  run(1);
  EXPECT_NEAR(e.timer, 1.0f, 0.05f) << "one investigation clock, not two";
}

TEST_F(EnemyTest, PatrolWalksTheLoopRoundFurnitureOnTheNavmesh) {
  start([](tp::Json& scene) {
    // The box covers x from -1.5 to 1.5 and z from 4.5 to 7.5.
    add(scene, R"({"name": "Table", "position": [0, 0.5, 6], "components": [{"type": "BoxCollider", "size": [3, 1, 3]}]})");
  });
  EnemySightNew& e = release();
  hero().setActive(false);
  std::vector<int> visits;
  float closestToTable = 100;
  for (int i = 0; i < 40 * 60 && visits.size() < 4; ++i) {
    // The index is noted only when it changes, so the list holds the order of the points and not
    // one entry per frame. The fourth entry ends the loop, and the frame limit ends it if the
    // enemy gets stuck.
    if (visits.empty() || visits.back() != e.wayPointInd) visits.push_back(e.wayPointInd);
    const glm::vec3 p = e.node().position();
    // The larger of the two axis distances from the table's centre is below 1.5 exactly when the
    // enemy's centre is over the table. At (1, 0, 7) it is max(1, 1) = 1, which is inside; at (2,
    // 0, 6) it is 2, which is outside.
    closestToTable = std::min(closestToTable, std::max(std::abs(p.x), std::abs(p.z - 6)));
    frame();
  }
  // The enemy starts at point 0, so it heads for point 1 at once.
  EXPECT_EQ(visits, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_GT(closestToTable, 1.5f) << "the enemy walked into the table";
  EXPECT_FALSE(e.anim->getBool("Run"));
}

// One placing of the enemy: the point it heads for, how far short of that point it stands along z,
// and the index it should have one frame later.
struct AdvanceCase {
  const char* name;
  int index;
  float distance;
  int expected;
};
void PrintTo(const AdvanceCase& c, std::ostream* os) { *os << c.name; }

class PatrolAdvance : public EnemyTest, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(PatrolAdvance, HappensWithinReachOfThePoint) {
  const AdvanceCase& c = GetParam();
  start();
  EnemySightNew& e = release();
  hero().setActive(false);
  e.wayPointInd = c.index;
  const glm::vec3 point = e.waypoints[static_cast<size_t>(c.index)]->node().position();
  e.NewAi->isStopped = true;  // no step towards it within the frame
  frame();
  // The frame that lets the agent come to rest may itself advance the index. With index 0 the
  // enemy still stands at the start, within reach of that point. The index is therefore set again,
  // so that only the next frame's decision is measured.
  e.wayPointInd = c.index;
  e.node().setPosition(point + glm::vec3(0, 0, -c.distance));
  frame();
  EXPECT_EQ(e.wayPointInd, c.expected);
}

// The reach includes its limit: 1.2 advances and 1.21 does not. After the last of the three points
// the index goes from 2 back to 0.
INSTANTIATE_TEST_SUITE_P(Table, PatrolAdvance,
                         ::testing::Values(AdvanceCase{"atThePoint", 1, 0, 2},
                                           AdvanceCase{"atExactlyTheReach", 0, 1.2f, 1},
                                           AdvanceCase{"justOutOfReach", 1, 1.21f, 1},
                                           AdvanceCase{"theLastPointWrapsToTheStart", 2, 1.0f, 0}));

TEST_F(EnemyTest, PatrolWithATargetStandsStill) {
  start();
  EnemySightNew& e = release();
  hero().setActive(false);
  run(1);
  // The target is set by hand while the state stays PATROL, a mix that holds the enemy in place.
  // The second of patrol before it makes sure that the enemy was under way, so standing still is
  // not just its starting condition.
  e.target = &hero();
  const glm::vec3 held = e.node().position();
  run(1);
  EXPECT_LT(glm::distance(e.node().position(), held), 0.05f);
  EXPECT_EQ(e.state, S::PATROL);
}

TEST_F(EnemyTest, ASeenPlayerIsChasedAndCaught) {
  start();
  EnemySightNew& e = release();
  // The identity rotation faces +z, which puts the player 7 units straight ahead in the line of
  // sight.
  e.node().setPositionAndRotation(glm::vec3(0), glm::quat(1, 0, 0, 0));
  placePlayer({0, 0, 7});
  ASSERT_TRUE(runUntil([&] { return e.state == S::CHASE; }, 0.5));
  // The state changes on one frame and its work is done on the next, so a further frame has to
  // pass before the animation, the collider and the destination can be checked. The same holds for
  // the attack below.
  frame();
  EXPECT_TRUE(e.anim->getBool("Run"));
  EXPECT_FALSE(e.sphereCollider->enabled()) << "no noticing while chasing";
  EXPECT_EQ(e.destinationSetter->target.get(), &hero().node());
  ASSERT_TRUE(runUntil([&] { return e.state == S::ATTACK; }, 6)) << EnemySightNew::stateName(e.state);
  frame();
  EXPECT_TRUE(e.anim->getBool("Attack"));
  EXPECT_FALSE(object("Controls").activeSelf());
  // This is the flag that PlayerDamage also has set after dead(), so the catch has really begun
  // the player's death.
  EXPECT_TRUE(component<PlayerDamage>("PlayerDamage").isTrue);
  auto& body = *object("Enemy").getComponent<tp::Rigidbody>();
  // The catch pins the enemy in three ways: a kinematic body, every axis frozen and no speed left
  // for the agent.
  EXPECT_TRUE(body.isKinematic());
  EXPECT_EQ(body.constraints(), tp::RigidbodyConstraints::FreezeAll);
  EXPECT_EQ(e.NewAi->maxSpeed, 0);
}

TEST_F(EnemyTest, AFarPlayerOutrunsTheChase) {
  start();
  EnemySightNew& e = release();
  e.node().setPositionAndRotation(glm::vec3(0), glm::quat(1, 0, 0, 0));
  // At 5 units the player is within the shortened sight of 6. The jump to z = -15 then puts them
  // far beyond it, so the chase has to give up and drop its target.
  e.sightDistance = 6;
  placePlayer({0, 0, 5});
  ASSERT_TRUE(runUntil([&] { return e.state == S::CHASE; }, 0.5));
  placePlayer({0, 0, -15});
  ASSERT_TRUE(runUntil([&] { return e.state == S::PATROL; }, 0.5));
  EXPECT_FALSE(e.target);
}

/// The player, hidden from the rays, steps beside the enemy into its zone.
class Investigation : public EnemyTest {
 protected:
  // The player's layer is one that rays ignore, so only the zone notices them and the state stays
  // INVESTIGATE instead of passing on to CHASE. The layer has to change before the player is
  // placed, or a ray could find them first. The run lasts 0.2 s at most and its result is not
  // passed on, so a test that needs the state asserts it.
  EnemySightNew& enterZone() {
    start();
    EnemySightNew& e = release();
    e.investigateWait = 1;
    hero().setLayer(tp::kIgnoreRaycastLayer);
    placePlayer(e.node().position() + glm::vec3(1.2f, 0, 0));
    runUntil([&] { return e.state == S::INVESTIGATE; }, 0.2);
    return e;
  }
};

TEST_F(Investigation, StandsFacingThePlayerAndEndsWhenTheWaitIsReached) {
  EnemySightNew& e = enterZone();
  ASSERT_EQ(e.state, S::INVESTIGATE);
  const glm::vec3 held = e.node().position();
  double elapsed = 0;
  while (e.state == S::INVESTIGATE && elapsed < 2) {
    // The player creeps along z on each frame, so a single turn on entering the zone would not do:
    // facing and investigateSpot have to be renewed every frame.
    hero().node().setPosition(hero().node().position() + glm::vec3(0, 0, 0.01f));
    frame();
    elapsed += flowtest::kFrame;
    // The frame that ends the investigation no longer has to keep facing the player, so the checks
    // below are left out for it.
    if (e.state != S::INVESTIGATE) break;
    const glm::vec3 toPlayer = hero().node().position() - e.node().position();
    // Height is left out because the enemy turns about the vertical only. A dot product above
    // 0.999 allows about 2.5 degrees of error.
    EXPECT_GT(glm::dot(glm::normalize(glm::vec3(toPlayer.x, 0, toPlayer.z)), e.node().forward()), 0.999f);
    EXPECT_EQ(e.investigateSpot, hero().node().position());
  }
  EXPECT_EQ(e.state, S::PATROL);
  EXPECT_NEAR(elapsed, 1.0, 2 * flowtest::kFrame);
  // An investigation that runs its full time clears the timer, unlike one that is cut short.
  EXPECT_EQ(e.timer, 0);
  EXPECT_LT(glm::distance(glm::vec3(held.x, 0, held.z), glm::vec3(e.node().position().x, 0, e.node().position().z)), 0.05f);
}

TEST_F(Investigation, EndsOnTheVeryFrameTheTimerReachesTheWait) {
  EnemySightNew& e = enterZone();
  ASSERT_EQ(e.state, S::INVESTIGATE);
  // Entering the zone has already put some time on the timer, so it is cleared to make the sum
  // exact. Two steps of 0.25 give exactly 0.5 in binary, so the second step tests equality: the
  // investigation ends when the timer reaches the wait, not only once it has passed it.
  e.timer = 0;
  e.investigateWait = 0.5f;
  engine.step(0.25);  // frames of a quarter second add up exactly
  EXPECT_EQ(e.state, S::INVESTIGATE);
  engine.step(0.25);
  EXPECT_EQ(e.state, S::PATROL) << "timer " << e.timer;
}

TEST_F(Investigation, CutShortKeepsItsTimeAndTheNextOneLastsOnlyTheRest) {
  EnemySightNew& e = enterZone();
  run(0.6);
  placePlayer({15, 0, -15});  // out of the zone
  ASSERT_TRUE(runUntil([&] { return e.state == S::PATROL; }, 0.2));
  EXPECT_FALSE(e.target);
  // Leaving the zone does not clear the timer. With about 0.6 s of the 1 s wait used up, the next
  // investigation should last only about 0.4 s.
  const float kept = e.timer;
  EXPECT_NEAR(kept, 0.6f, 0.05f);
  hero().setActive(false);  // the enemy patrols on meanwhile
  run(0.5);
  hero().setActive(true);
  placePlayer(e.node().position() + glm::vec3(1.2f, 0, 0));
  ASSERT_TRUE(runUntil([&] { return e.state == S::INVESTIGATE; }, 0.2));
  double elapsed = 0;
  while (e.state == S::INVESTIGATE && elapsed < 2) {
    frame();
    elapsed += flowtest::kFrame;
  }
  EXPECT_NEAR(elapsed, 1.0 - kept, 2 * flowtest::kFrame);
}

TEST_F(Investigation, TurnsTheEnemyUntilTheRaysSeeThePlayer) {
  // The scene is set up here without enterZone(), because the player has to stay on a layer the
  // rays can hit.
  start();
  EnemySightNew& e = release();
  e.node().setPositionAndRotation(glm::vec3(0), glm::quat(1, 0, 0, 0));
  placePlayer({1.3f, 0, 0});  // beside: no ray meets them
  ASSERT_TRUE(runUntil([&] { return e.state == S::INVESTIGATE; }, 0.2));
  // This close to the player a chase can turn into an attack very soon. Either state shows that
  // the turn brought the player before the rays.
  EXPECT_TRUE(runUntil([&] { return e.state == S::CHASE || e.state == S::ATTACK; }, 0.3));
}

TEST_F(EnemyTest, TheZoneHearsThePlayerItselfOnlyButLetsAnyPlayerTaggedColliderLeave) {
  start([](tp::Json& scene) {
    add(scene, R"({"name": "Decoy", "tag": "Player", "position": [20, 0, -20],
      "components": [{"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8}]})");
  });
  EnemySightNew& e = release();
  hero().setActive(false);
  tp::GameObject& decoy = object("Decoy");
  decoy.node().setPosition(e.node().position() + glm::vec3(1, 0, 0));
  run(0.1);
  EXPECT_EQ(e.state, S::PATROL) << "a stranger with the player's tag is not noticed";
  // The decoy's entry set neither the state nor the target, so both are given by hand. Its exit
  // then has something to end, which shows that leaving is judged by the tag while entering is
  // judged by the object.
  e.state = S::INVESTIGATE;
  e.target = &hero();
  decoy.node().setPosition({20, 0, -20});
  run(0.1);
  EXPECT_EQ(e.state, S::PATROL) << "but its leaving ends the investigation";
  EXPECT_FALSE(e.target);
}

TEST_F(EnemyTest, TheAlarmSoundsAndSendsTheEnemyRunningThereThenItInvestigates) {
  start([](tp::Json& scene) { add(scene, R"({"name": "Bell", "position": [-8, 0, -8]})"); });
  EnemySightNew& e = release();
  hero().setActive(false);
  e.SetAlarm(object("Bell").node());
  // The sound is checked before any frame has run, so SetAlarm starts it directly. The change to
  // Trapped is left to the state machine, which is why some time passes before the state is
  // checked.
  EXPECT_TRUE(object("Game").getComponent<tp::AudioSource>()->isPlaying());
  run(0.1);
  EXPECT_EQ(e.state, S::Trapped);
  EXPECT_EQ(e.NewAi->maxSpeed, e.chaseSpeed);
  ASSERT_TRUE(runUntil([&] { return e.state != S::Trapped; }, 10));
  EXPECT_EQ(e.state, S::INVESTIGATE);
  EXPECT_FALSE(e.Alarm);
  EXPECT_LT(glm::distance(e.node().position(), object("Bell").node().position()), 2.0f);
}

struct ArrivalCase {
  const char* name;
  float distance;
  S expected;
};
void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }
class AlarmArrival : public EnemyTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(AlarmArrival, EndsStrictlyWithinTwoUnits) {
  start([](tp::Json& scene) { add(scene, R"({"name": "Bell", "position": [-8, 0, -8]})"); });
  EnemySightNew& e = release();
  hero().setActive(false);
  e.SetAlarm(object("Bell").node());
  run(0.1);
  e.NewAi->isStopped = true;
  frame();  // the agent's next plan wants no motion
  // The agent has been halted for a frame by now, so the enemy stays where it is put and the next
  // frame judges this exact distance.
  e.node().setPosition(object("Bell").node().position() + glm::vec3(GetParam().distance, 0, 0));
  frame();
  EXPECT_EQ(e.state, GetParam().expected);
}

// The limit itself does not count as arrival, unlike the patrol's reach. The enemy stands at x =
// -8 + 2 = -6, which a float holds exactly, so the first case really lies on the limit.
INSTANTIATE_TEST_SUITE_P(Table, AlarmArrival,
                         ::testing::Values(ArrivalCase{"atExactlyTwo", 2.0f, S::Trapped},
                                           ArrivalCase{"justInside", 1.99f, S::INVESTIGATE}));

TEST_F(EnemyTest, DyingStopsTheMachineHidesTheBodyAfterFiveSecondsAndRemovesItAfterEight) {
  start();
  EnemySightNew& e = release();
  e.Die();
  EXPECT_FALSE(e.isSequenceRunning("FSM"));
  EXPECT_TRUE(e.anim->getBool("Die"));
  // The Ref turns false once the object is destroyed, so it can still be asked after the removal,
  // when e may no longer be used.
  tp::Ref<tp::GameObject> body(&object("Enemy"));
  // The player walks right into its sight: nothing acts on it.
  e.node().setRotation(glm::quat(1, 0, 0, 0));
  placePlayer(e.node().position() + glm::vec3(0, 0, 4));
  const glm::vec3 held = e.node().position();
  // Times count from Die(): the body is still visible at 4.9 s, hidden at 5.1 s, still present at
  // 7.9 s and gone at 8.1 s.
  run(4.9);
  EXPECT_LT(glm::distance(e.node().position(), held), 1e-3f);
  EXPECT_TRUE(object("Controls").activeSelf());
  auto* mesh = body->getComponentInChildren<tp::SkinnedMeshRenderer>(true);
  EXPECT_TRUE(mesh->enabled());
  run(0.2);
  EXPECT_FALSE(mesh->enabled());
  run(2.8);
  EXPECT_TRUE(body);
  run(0.2);
  EXPECT_FALSE(body);
}

TEST_F(EnemyTest, ShockClearsTheAlarmKeepsTheMachineRunningAndRemovesTheEnemyLater) {
  start([](tp::Json& scene) { add(scene, R"({"name": "Bell", "position": [-8, 0, -8]})"); });
  EnemySightNew& e = release();
  hero().setActive(false);
  e.SetAlarm(object("Bell").node());
  run(0.1);
  e.PerformEShock();
  // The alarm has to be cleared along with the change of state, because a set alarm would send the
  // running machine back to Trapped. The half second that follows gives it the chance to do so.
  EXPECT_FALSE(e.Alarm);
  EXPECT_EQ(e.state, S::EShock);
  run(0.5);
  EXPECT_EQ(e.state, S::EShock) << "the alarm no longer forces Trapped";
  EXPECT_TRUE(e.anim->getBool("EShock"));
  EXPECT_TRUE(e.isSequenceRunning("FSM"));
  hero().setActive(true);
  placePlayer(e.node().position() + e.node().forward() * 4.0f);
  EXPECT_TRUE(runUntil([&] { return e.state == S::CHASE; }, 0.2)) << "a shocked enemy still sees";
  hero().setActive(false);  // gone before it is caught
  tp::Ref<tp::GameObject> body(&object("Enemy"));
  // More than 8.5 s have passed since the shock by the end of this run. The test asks only that
  // the enemy is gone by then and does not pin the moment.
  run(8);
  EXPECT_FALSE(body);
}

TEST_F(EnemyTest, ALevelGroupWithoutPointsLeavesTheEnemyOnGuard) {
  start([](tp::Json& scene) {
    // The third group under Positions is the one this level uses. It is kept but emptied, so the
    // lookup succeeds and finds no points.
    for (auto& o : scene["objects"])
      if (o["name"] == "Positions") o["children"][2]["children"] = tp::Json::array();
  });
  EnemySightNew& e = release();
  hero().setActive(false);
  run(2);
  // Without a first point there is nowhere to place the enemy, so it stays at (15, 0, 15) and does
  // not move to the origin.
  EXPECT_LT(glm::distance(e.node().position(), glm::vec3(15, 0, 15)), 1e-3f);
  EXPECT_EQ(e.state, S::PATROL);
  EXPECT_TRUE(log.sink().contains("has no points"));
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(EnemyTest, ALevelWithoutAGroupIsOneLoggedErrorAndTheGameGoesOn) {
  start([](tp::Json& scene) {
    // Only the first group is kept, so the one this level needs cannot be found. Over a whole
    // second this must give a single error, which means that the failure is not met again on each
    // frame.
    for (auto& o : scene["objects"])
      if (o["name"] == "Positions") o["children"] = tp::Json::array({o["children"][0]});
  });
  EnemySightNew& e = release();
  run(1);
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.sink().contains("PelkorPositions"));
  EXPECT_FALSE(e.isSequenceRunning("FSM"));
}

}  // namespace
}  // namespace enemytest
