// SPDX-License-Identifier: MIT
// Background characters: the spawner's templates, timing and placement, and
// the walker going round its loop of waypoint zones.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "enemy/door_fixture.h"
#include "enemy/spawner.h"
#include "enemy/waypoint.h"
#include "platform/core/time.h"

namespace doortest {
namespace {

// ---- SPAWNER ---------------------------------------------------------------

/// A spawner at (80, 0, 0) facing +x, with `count` templates "Man<i>", each
/// playing the controller `own` until the spawner gives it another.
std::string spawnerScene(int count, const std::string& own = "Door") {
  std::string templates, list;
  for (int i = 0; i < count; ++i) {
    const std::string name = "Man" + std::to_string(i);
    // The templates stand at z = 100 and beyond, well away from the spawner, so a copy's position
    // cannot be mistaken for its template's.
    templates += R"(, {"id": ")" + name + R"(", "name": ")" + name + R"(", "position": [0, 0, )" +
                 std::to_string(100 + 5 * i) + R"(], "components": [{"type": "Animator", "controller": ")" + own + R"("}],
                   "children": [{"name": "Model", "children": [{"name": "Arms"}]}]})";
    // A comma goes before every name but the first, which gives "Man0", "Man1" and so on as a
    // valid list.
    list += (i ? ", \"" : "\"") + name + "\"";
  }
  // Turned by 90 degrees the spawner has its right along the z axis. Sideways offsets therefore
  // show in z alone, and a deviation of 30 gives yaws from 60 to 120.
  return R"({"name": "Spawner", "position": [80, 0, 0], "rotation": [0, 90, 0], "components": [
    {"type": "SPAWNER", "F_anim": "Player", "M_anim": "Enemy", "deviation": 30, "characters": [)" + list + "]}]}" +
         templates;
}

class Spawner : public DoorTest {
 protected:
  /// The copies in the scene, by the template's name.
  std::map<std::string, int> copies() {
    std::map<std::string, int> found;
    for (tp::GameObject* o : engine.activeScene().allObjects()) {
      const std::string& n = o->name();
      // The ending "(Clone)" is 7 characters long, so "Man0(Clone)" is counted under "Man0". The
      // length check keeps out an object whose name is the ending alone.
      if (n.size() > 7 && n.ends_with("(Clone)")) found[n.substr(0, n.size() - 7)] += 1;
    }
    return found;
  }
  int copyCount() {
    int n = 0;
    for (auto& [name, k] : copies()) n += k;
    return n;
  }
  std::string controllerOf(const std::string& path) { return animator(path).controller()->name; }
};

// The number of templates and the controller expected on each, in list order. "Door" stands for a
// template that still has its own.
struct TemplateCase {
  int count;
  std::vector<const char*> controllers;  // each template's after the first frame
};
void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.count << " templates"; }

class SpawnerTemplates : public Spawner, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(SpawnerTemplates, TheFirstHalfTakeFAnimThoseAfterTheMiddleMAnimAndTheLastIsLeftAlone) {
  const TemplateCase c = GetParam();
  startWith(spawnerScene(c.count));
  for (int i = 0; i < c.count; ++i) EXPECT_EQ(controllerOf("Man" + std::to_string(i)), c.controllers[i]) << i;
}

// Of five templates, 0 and 1 lie before the middle and take F_anim, 2 is the middle and keeps its
// own, 3 takes M_anim, and 4 is the last and keeps its own. Of three, the one after the middle is
// already the last, so M_anim is not used at all. A single template is the last one too.
INSTANTIATE_TEST_SUITE_P(Counts, SpawnerTemplates,
                         ::testing::Values(TemplateCase{3, {"Player", "Door", "Door"}},
                                           TemplateCase{5, {"Player", "Player", "Door", "Enemy", "Door"}},
                                           TemplateCase{1, {"Door"}}));

TEST_F(Spawner, TheFirstCopyComesOnTheSecondFrameThenOneEveryOneTwoOrThreeWholeSeconds) {
  startWith(spawnerScene(3));
  // The first frame has already run inside startWith, and it only prepares the templates.
  EXPECT_EQ(copyCount(), 0);
  frame();
  EXPECT_EQ(copyCount(), 1);
  std::vector<double> spawnTimes{tp::Time::time()};
  // A minute of frames gives some twenty or more random delays, enough to expect each of the three
  // lengths at least once.
  for (int i = 0; i < 60 * 60; ++i) {
    const int before = copyCount();
    frame();
    if (copyCount() > before) spawnTimes.push_back(tp::Time::time());
  }
  std::set<long> delays;
  for (size_t i = 1; i < spawnTimes.size(); ++i) {
    const double gap = spawnTimes[i] - spawnTimes[i - 1];
    // A delay of 2 s shows as a gap of about 2.017 s. Taking one frame off before rounding gives
    // the whole number of seconds, and the check below then holds the gap to within half a frame.
    const long whole = std::lround(gap - kFrame);  // the counter passes the delay on the frame after it
    delays.insert(whole);
    EXPECT_NEAR(gap, whole + kFrame, kFrame / 2) << "spawn " << i;
  }
  EXPECT_EQ(delays, (std::set<long>{1, 2, 3}));
}

TEST_F(Spawner, CopiesStandBesideTheSpawnerTurnedWithinTheDeviationAndNeverOfTheLastTemplate) {
  startWith(spawnerScene(3, "Player"));  // a controller that leaves the copy's own turn alone
  run(90);
  const auto found = copies();
  EXPECT_GT(found.count("Man0"), 0u);
  EXPECT_GT(found.count("Man1"), 0u);
  EXPECT_EQ(found.count("Man2"), 0u) << "the last template is never spawned";
  float widest = 0;
  for (tp::GameObject* o : engine.activeScene().allObjects()) {
    if (!o->name().ends_with("(Clone)")) continue;
    const glm::vec3 p = o->node().position();
    EXPECT_NEAR(p.x, 80, 1e-3);
    // The offset runs along the spawner's right, which is the z axis here, so x stays at 80 and z
    // may go up to 1 either way.
    EXPECT_LE(std::abs(p.z), 1 + 1e-4f) << "up to 1 unit along the spawner's right";
    widest = std::max(widest, std::abs(p.z));
    const float yaw = o->node().eulerAngles().y;
    EXPECT_GE(yaw, 60 - 0.01f);
    EXPECT_LE(yaw, 120 + 0.01f);
  }
  // Without this a spawner that always used an offset of zero would pass the checks above.
  EXPECT_GT(widest, 0.3f) << "the offsets really vary";
}

TEST_F(Spawner, AnOnlyTemplateIsSpawned) {
  startWith(spawnerScene(1));
  run(5);
  // The last template is otherwise never spawned, but when it is the only one it has to be. A name
  // that is missing from the map would read as 0.
  EXPECT_GT(copies()["Man0"], 1);
}

TEST_F(Spawner, WithoutTemplatesItSaysSoOnceAndStops) {
  // The spawner starts switched off and is activated by the test, so its start-up error arises
  // only after the scene has loaded. Three seconds of frames then show that the error is not
  // repeated.
  startWith(R"({"name": "Spawner", "active": false, "components": [{"type": "SPAWNER"}]})");
  object("Spawner").setActive(true);
  run(3);
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("Spawner: SPAWNER has no characters to spawn"));
  EXPECT_EQ(copyCount(), 0);
}

// ---- Waypoint --------------------------------------------------------------

/// A walker at (50, 0, 0) facing +z with a kinematic body and a small box,
/// and the loop (50, 0, 10), (70, 0, 10), (70, 0, -10), (50, 0, -10), each a trigger zone.
std::string walkerScene(const std::string& extra = "") {
  std::string points;
  // The two lists are read in pairs, so point 1 is (70, 10) and point 2 is (70, -10).
  const int xs[] = {50, 70, 70, 50}, zs[] = {10, 10, -10, -10};
  for (int i = 0; i < 4; ++i)
    points += R"(, {"id": "wp)" + std::to_string(i) + R"(", "name": "Point)" + std::to_string(i) + R"(", "position": [)" +
              std::to_string(xs[i]) + ", 0, " + std::to_string(zs[i]) +
              R"(], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4]}]})";
  // The extra text is placed inside the Waypoint component straight after its list, so it has to
  // begin with a comma.
  return R"({"name": "Walker", "position": [50, 0, 0], "components": [
    {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
    {"type": "Waypoint", "waypoints": ["wp0", "wp1", "wp2", "wp3"])" + extra + "}]}" + points;
}

class WaypointWalker : public DoorTest {
 protected:
  Waypoint& walker() { return component<Waypoint>("Walker"); }
};

TEST_F(WaypointWalker, AcceleratesByTheSquareOfAccelEachFrameUpToItsLimitAlongItsFacing) {
  startWith(walkerScene());
  // The first frame has run: one step of acceleration.
  EXPECT_NEAR(walker().currentSpeed, 0.64f, 1e-5f);
  for (int n = 2; n <= 20; ++n) {
    frame();
    // Each frame adds 0.64. Frame 15 gives 9.6, and frame 16 would give 10.24 and is held at 10.
    EXPECT_NEAR(walker().currentSpeed, std::min(0.64f * n, 10.0f), 1e-4f) << n;
  }
  EXPECT_TRUE(walker().accelState);
  const glm::vec3 p = object("Walker").node().position();
  EXPECT_NEAR(p.x, 50, 1e-3) << "it faces its first waypoint already";
  EXPECT_GT(p.z, 1);
}

TEST_F(WaypointWalker, AtAWaypointItSlowsByInertiaStandsForItsStopTimeAndSetsOffAgain) {
  startWith(walkerScene());
  run(0.5);  // at full speed, still short of the first point
  ASSERT_EQ(walker().currentSpeed, 10);
  // The handler is called directly and with a crate, so any collider counts as an arrival and the
  // walker need not be at the point. It has not reached a zone by itself yet, so the index moves
  // from 0 to 1 through this call alone.
  walker().onTriggerEnter(collider("CrateBox"));
  EXPECT_EQ(walker().WPindexPointer, 1);
  float speed = walker().currentSpeed;
  int slowing = 0;
  while (walker().currentSpeed > 0 && slowing < 100) {
    frame();
    ++slowing;
    // The last frame sets the speed straight to 0 once it is low enough, so the factor of 0.9 is
    // checked only while the walker is still moving.
    if (walker().currentSpeed > 0) {
      EXPECT_NEAR(walker().currentSpeed, speed * 0.9f, 1e-4f);
      speed = walker().currentSpeed;
    }
  }
  EXPECT_EQ(walker().currentSpeed, 0);
  EXPECT_TRUE(walker().slowState);
  // 10 times 0.9 to the power 22 is just under 1, so the slowing takes about 22 frames.
  EXPECT_GT(slowing, 20) << "from 10 down to 1 at 0.9 a frame";
  // The walker still stands after 0.9 s and moves again by 1.1 s, which puts the stop at about one
  // second.
  run(0.9);
  EXPECT_EQ(walker().currentSpeed, 0) << "standing for stopTime";
  run(0.2);
  EXPECT_GT(walker().currentSpeed, 0);
  EXPECT_EQ(walker().functionState, 0);
}

TEST_F(WaypointWalker, EnteringAZoneWhileSlowingMovesTheIndexOnAgainAndWrapsRoundTheLoop) {
  startWith(walkerScene(R"(, "WPindexPointer": 2)"));
  walker().onTriggerEnter(collider("CrateBox"));
  frame();
  // The walker is still slowing from the first entry. The second one counts all the same, so the
  // index goes from 2 to 3 and then round to 0.
  walker().onTriggerEnter(collider("CrateBox"));
  EXPECT_EQ(walker().WPindexPointer, 0);
  // The index changes at once, but the target is taken from it on the next frame.
  frame();
  EXPECT_EQ(walker().waypoint.get(), &object("Point0").node());
}

TEST_F(WaypointWalker, GoesRoundItsLoopOfZonesInOrder) {
  startWith(walkerScene());
  std::vector<int> visited;
  for (int i = 0; i < 60 * 40; ++i) {
    frame();
    if (visited.empty() || visited.back() != walker().WPindexPointer) visited.push_back(walker().WPindexPointer);
    const glm::vec3 p = object("Walker").node().position();
    // The loop spans x from 50 to 70 and z from -10 to 10. The walker may swing up to 6 units
    // outside it in its turns, but not wander off.
    ASSERT_TRUE(p.x > 44 && p.x < 76 && p.z > -16 && p.z < 16) << "strayed to " << p.x << ", " << p.z;
  }
  // Six entries from point 0 are 0, 1, 2, 3, 0, 1, so the walker has gone round the whole loop and
  // past its start.
  ASSERT_GE(visited.size(), 6u);
  for (size_t i = 1; i < visited.size(); ++i) EXPECT_EQ(visited[i], (visited[i - 1] + 1) % 4) << i;
}

TEST_F(WaypointWalker, AGapInTheLoopIsNamedInItsError) {
  // The walker begins at index 1, where the list holds null, so the gap is met on its first use
  // and the message can name that entry.
  startWith(R"({"name": "Walker", "active": false,
                "components": [{"type": "Waypoint", "waypoints": ["wp0", null], "WPindexPointer": 1}]},
               {"id": "wp0", "name": "Point0", "position": [0, 0, 10]})");
  object("Walker").setActive(true);
  frame();
  EXPECT_GE(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("waypoints[1] is not set"));
}

TEST_F(WaypointWalker, WithoutWaypointsItSaysSoOnceAndStands) {
  startWith(R"({"name": "Walker", "active": false, "components": [{"type": "Waypoint"}]})");
  object("Walker").setActive(true);
  run(2);
  EXPECT_EQ(log.errorCount(), 1);
  // The scene gives no position, so the walker begins at the origin. The exact comparison shows
  // that it has not moved at all.
  EXPECT_EQ(object("Walker").node().position(), glm::vec3(0));
}

}  // namespace
}  // namespace doortest
