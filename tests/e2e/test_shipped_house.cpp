// SPDX-License-Identifier: MIT
// The shipped house: its navmesh joins every room a level sends the player or
// the owner to and keeps out from under the stairs, and its walls and floors
// stop sight between rooms while its doorways do not.
#include <algorithm>
#include <cmath>

#include "e2e_fixture.h"
#include "flow/level_facts.h"
#include "platform/nav/nav_query.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/physics.h"

namespace e2e {
namespace {

// Start of the paths from the street. Its z of -11.5 lies within the strip, -13.6 to -10.5, that
// the passers-by must keep to.
constexpr glm::vec3 kPavement{0, 0, -11.5f};

struct Place {
  const char* name;
  glm::vec3 at;  // on the room's floor
};
// GoogleTest finds this overload by argument-dependent lookup and prints the name in its messages
// instead of the raw bytes.
void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }

class InTheShippedHouse : public ShippedGame {
 protected:
  // A failed load is a fatal failure here, so GoogleTest skips the test body.
  void SetUp() override {
    ASSERT_TRUE(tp::SceneManager::loadSceneNow(kGamePlayScene)) << errors();
    frame();
  }
  // Throws because ASSERT macros cannot be used in a function that returns a value; GoogleTest
  // reports the exception as a failure of the running test.
  const tp::NavQuery& nav() {
    const tp::NavQuery* q = tp::NavSystem::get().query();
    if (!q) throw std::logic_error("the gameplay scene has no navmesh");
    return *q;
  }
};

class EveryRoom : public InTheShippedHouse, public ::testing::WithParamInterface<Place> {};

TEST_P(EveryRoom, IsReachedOnTheNavmeshFromThePavement) {
  const Place p = GetParam();
  const tp::NavPath path = nav().findPath(kPavement, p.at);
  ASSERT_TRUE(path.complete()) << tp::toString(path.status);
  ASSERT_FALSE(path.corners.empty());
  const glm::vec3 end = path.corners.back();
  // Plan distance and height are checked apart: storeys lie 3 apart, so an end right above or
  // below the place passes here and fails on height.
  EXPECT_LT(glm::distance(glm::vec2(end.x, end.z), glm::vec2(p.at.x, p.at.z)), 0.2f);
  EXPECT_NEAR(end.y, p.at.y, 0.3f) << "the path ends on the room's own floor";
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

INSTANTIATE_TEST_SUITE_P(
    House, EveryRoom,
    ::testing::Values(Place{"Hall", {0, 0, 2}}, Place{"LivingRoom", {-7, 0, 2}}, Place{"Kitchen", {-8, 0, 10}},
                      Place{"Study", {-1, 0, 10}}, Place{"Bathroom", {4, 0, 10}}, Place{"Garage", {9, 0, 2}},
                      Place{"Utility", {9, 0, 10}}, Place{"Drive", {12, 0, -9}}, Place{"Landing", {6, 3, 2}},
                      Place{"Bedroom", {-7, 3, 6}}, Place{"UpstairsBathroom", {7, 3, 10}},
                      Place{"SpareRoom", {0, 3, 10}}, Place{"BasementFront", {0, -3, 2}},
                      Place{"BasementBack", {-5, -3, 7}}, Place{"Backyard", {0, 0, 24}},
                      Place{"InsideTheShed", {13, 0, 27}}),
    [](const auto& info) { return std::string(info.param.name); });

/// Under one of the two flights (the hall's up, x in [2, 4], the basement's,
/// x in [4, 6]; both over z in [0, 4]), well below its ramp, where the owner
/// would not stand up.
bool underAFlight(glm::vec3 p) {
  if (p.z <= 0 || p.z >= 4) return false;
  // The ramp is taken as 0.75 * z high, less 0.5 so that points on it do not count. At z = 2 the
  // limit is 1.0: the floor at y = 0 is under the flight, the ramp at 1.5 is not. The bound of -1
  // leaves out the basement below.
  if (p.x > 2 && p.x < 4) return p.y > -1 && p.y < 0.75f * p.z - 0.5f;
  // This flight climbs towards z = 0, hence 4 - z. At z = 1 the limit is -3 + 2.25 - 0.5 = -1.25,
  // so the basement floor at -3 counts; at z = 3.5 it is -3.125 and the floor no longer does.
  if (p.x > 4 && p.x < 6) return p.y > -4 && p.y < -3 + 0.75f * (4 - p.z) - 0.5f;
  return false;
}

struct Way {
  const char* name;
  glm::vec3 from, to;
};
void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

class PastTheStairs : public InTheShippedHouse, public ::testing::WithParamInterface<Way> {};

TEST_P(PastTheStairs, GoesRoundTheFlightNotUnderIt) {
  const Way w = GetParam();
  const tp::NavPath path = nav().findPath(w.from, w.to);
  ASSERT_TRUE(path.complete()) << tp::toString(path.status);
  for (std::size_t i = 1; i < path.corners.size(); ++i)
    for (int k = 0; k <= 20; ++k) {
      // Two corners can both lie clear of a flight while the leg between them crosses it, so each
      // leg is sampled at 21 points, both ends included.
      const glm::vec3 p = glm::mix(path.corners[i - 1], path.corners[i], k / 20.0f);
      ASSERT_FALSE(underAFlight(p)) << "the path runs under the stairs at " << p.x << ", " << p.y << ", " << p.z;
    }
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

// The straight line of each way would fail. From (1.2, 1) to (3, 5) it enters x > 2 at about z =
// 2.8, under the hall's flight; the second way only clips the flight's corner near z = 4.
INSTANTIATE_TEST_SUITE_P(
    House, PastTheStairs,
    ::testing::Values(Way{"HallToBehindTheStairsUp", {1.2f, 0, 1}, {3, 0, 5}},
                      Way{"HallPastTheStairsUp", {1.5f, 0, 3.6f}, {3.2f, 0, 4.8f}},
                      Way{"BasementPastTheStairsDown", {2.5f, -3, 0.5f}, {7, -3, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InTheShippedHouse, NoNavmeshLiesUnderTheStairs) {
  // Each point is itself under a flight, so a mesh there would be returned as the nearest. No
  // result, or one beside the flight, passes.
  for (glm::vec3 p : {glm::vec3(3, 0, 3.2f), glm::vec3(3, 0, 2.5f), glm::vec3(5, -3, 0.6f), glm::vec3(5, -3, 1.2f)})
    if (auto onMesh = nav().nearestPoint(p))
      EXPECT_FALSE(underAFlight(*onMesh)) << "navmesh at " << onMesh->x << ", " << onMesh->y << ", " << onMesh->z;
}

TEST_F(InTheShippedHouse, TheAtticHasAFloorThatOnlyTheHatchLeadsTo) {
  // Checked first so that the incomplete path below means an unconnected floor, not a missing one.
  ASSERT_TRUE(nav().nearestPoint({0, 6, 5}).has_value()) << "no navmesh on the attic floor";
  EXPECT_FALSE(nav().findPath(kPavement, {0, 6, 5}).complete()) << "the ladder is not walked";
}

TEST_F(InTheShippedHouse, PassersByKeepToThePavementAndLeaveAtItsFarEnd) {
  float farthest = -100;
  int most = 0;
  for (int i = 0; i < 45 * 60; ++i) {
    frame();
    int walking = 0;
    for (tp::Node* root : engine->activeScene().roots()) {
      if (root->gameObject().name() != "Passerby(Clone)") continue;
      ++walking;
      const glm::vec3 at = root->position();
      ASSERT_LT(at.z, -10.5f) << "a passer-by left the pavement for the house at " << at.x << ", " << at.z;
      ASSERT_GT(at.z, -13.6f) << "a passer-by walked into the road";
      ASSERT_LT(at.x, 22.6f) << "a passer-by walked past the street's end";
      farthest = std::max(farthest, at.x);
    }
    // The peak of passers-by present in one frame, not the number that came by in total.
    most = std::max(most, walking);
  }
  EXPECT_GT(farthest, 20) << "nobody walked the whole street";
  EXPECT_GE(most, 3);
  EXPECT_EQ(log.errorCount(), 0) << errors();
}

struct Sight {
  const char* name;
  glm::vec3 from, to;  // at the owner's eye height
  bool clear;
};
void PrintTo(const Sight& s, std::ostream* os) { *os << s.name; }

class SightInTheHouse : public InTheShippedHouse, public ::testing::WithParamInterface<Sight> {};

TEST_P(SightInTheHouse, StopsAtWallsAndFloorsAndPassesDoorways) {
  const Sight s = GetParam();
  EXPECT_EQ(tp::Physics::lineOfSight(s.from, s.to), s.clear);
}

// The two living room lines differ only in z: 4.5 meets the wall and 2 passes the doorway, so the
// pair fails if the wall is missing or the doorway is blocked.
INSTANTIATE_TEST_SUITE_P(
    House, SightInTheHouse,
    ::testing::Values(Sight{"LivingRoomToKitchenThroughTheWall", {-7, 1.5f, 2}, {-7, 1.5f, 10}, false},
                      Sight{"HallToStudyThroughItsDoorway", {0, 1.5f, 2}, {0, 1.5f, 10}, true},
                      Sight{"HallToLivingRoomBesideTheDoorway", {0, 1.5f, 4.5f}, {-7, 1.5f, 4.5f}, false},
                      Sight{"HallToLivingRoomThroughTheDoorway", {0, 1.5f, 2}, {-7, 1.5f, 2}, true},
                      Sight{"HallToTheLandingAbove", {0, 1.5f, 2}, {0, 4.5f, 2}, false},
                      Sight{"StreetToHallThroughTheShutFrontDoor", {0, 1.5f, -8}, {0, 1.5f, 2}, false},
                      Sight{"GarageToBasementThroughTheFloor", {9, 1.5f, 2}, {9, -1.5f, 2}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
