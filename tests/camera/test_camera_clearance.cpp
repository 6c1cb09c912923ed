// SPDX-License-Identifier: MIT
// The player's camera keeps in front of a wall between it and the view pivot,
// and under a ceiling it stays back at the walls instead of closing in;
// pulled in close, it looks down on the player.
#include "camera/move_camera.h"
#include "camera_fixture.h"

namespace cameratest {
namespace {

struct ClearCase {
  const char* name;
  const char* wall;  // a solid box, or none
  bool viewOnPivot;  // the view hangs from the pivot the camera keeps clear from
  glm::vec3 expected;
  float rise = 0;    // the view's height over the pivot
  const char* ceiling = "";  // a solid slab over the pivot, or none
};
void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }

class CameraClearance : public CameraTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(CameraClearance, StopsShortOfASolidBetweenThePivotAndTheView) {
  const ClearCase& c = GetParam();
  const std::string view =
      R"({"id": "view", "name": "View", "position": [0, )" + std::to_string(c.rise) + R"(, -6]})";
  load(std::string(R"({"id": "pivot", "name": "Pivot", "position": [0, 1.5, 0], "children": [)") +
       (c.viewOnPivot ? view : "") + "]}," + (c.viewOnPivot ? "" : view + ",") + c.wall + c.ceiling +
       R"({"name": "Camera", "components": [{"type": "MoveCamera", "trasitionSpeed": 600, "currentview": "view",
            "clearFrom": "pivot", "clearance": 0.25}]})");
  frame();
  const glm::vec3 at = object("Camera").node().position();
  EXPECT_NEAR(glm::distance(at, c.expected), 0, 1e-3f) << at.x << ", " << at.y << ", " << at.z;
}

constexpr const char* kWall =
    R"({"name": "Wall", "position": [0, 1.5, -3], "components": [{"type": "BoxCollider", "size": [4, 4, 0.2]}]},)";
constexpr const char* kFarWall =
    R"({"name": "Wall", "position": [0, 1.5, -5], "components": [{"type": "BoxCollider", "size": [4, 4, 0.2]}]},)";
// Its underside at y = 2.5, a metre over the pivot (a tall player indoors).
constexpr const char* kCeiling =
    R"({"name": "Ceiling", "position": [0, 2.6, -3], "components": [{"type": "BoxCollider", "size": [8, 0.2, 12]}]},)";
// Its underside at y = 1.6, just over the pivot.
constexpr const char* kLowCeiling =
    R"({"name": "Ceiling", "position": [0, 1.7, -3], "components": [{"type": "BoxCollider", "size": [8, 0.2, 12]}]},)";
constexpr const char* kZone =
    R"({"name": "Zone", "position": [0, 1.5, -3], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 0.2]}]},)";

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraClearance,
    ::testing::Values(ClearCase{"NothingInTheWay", "", true, {0, 1.5f, -6}},
                      ClearCase{"AWallInTheWay", kWall, true, {0, 1.5f, -2.65f}},
                      ClearCase{"ATriggerIsNoWall", kZone, true, {0, 1.5f, -6}},
                      ClearCase{"AViewElsewhereIsNotPulledIn", kWall, false, {0, 0, -6}},
                      // Rising 2 m over 6 m, the boom would meet the ceiling 3 m out: it goes under it instead.
                      ClearCase{"ACeilingLowersARisingBoom", "", true, {0, 2.25f, -6}, 2, kCeiling},
                      ClearCase{"ACeilingAndAWallLowerItAndPullItIn", kFarWall, true, {0, 2.0815f, -4.6519f}, 2, kCeiling},
                      ClearCase{"ACeilingJustOverThePivotLevelsTheBoom", "", true, {0, 1.5f, -6}, 2, kLowCeiling},
                      ClearCase{"ACeilingOverALevelBoomIsNotInTheWay", "", true, {0, 1.5f, -6}, 0, kCeiling}),
    [](const auto& info) { return std::string(info.param.name); });

class CameraLooksDown : public CameraTest {
 protected:
  /// The camera's pitch once it has settled behind a pivot whose view looks down 10 degrees.
  float settledPitch(float wallZ) {
    std::string wall;
    if (wallZ != 0)
      wall = R"({"name": "Wall", "position": [0, 1.5, )" + std::to_string(wallZ) +
             R"(], "components": [{"type": "BoxCollider", "size": [4, 4, 0.2]}]},)";
    load(R"({"id": "pivot", "name": "Pivot", "position": [0, 1.5, 0], "children": [
              {"id": "view", "name": "View", "position": [0, 0, -6], "rotation": [10, 0, 0]}]},)" + wall +
         R"({"name": "Camera", "components": [{"type": "MoveCamera", "trasitionSpeed": 600, "currentview": "view",
              "clearFrom": "pivot", "clearance": 0.25}]})");
    frame();
    float x = object("Camera").node().eulerAngles().x;
    return x > 180 ? x - 360 : x;
  }
};

TEST_F(CameraLooksDown, OnlyWhenAWallPullsItCloseAndTheCloserTheSteeper) {
  EXPECT_NEAR(settledPitch(0), 10, 1e-3f) << "nothing in the way";
  EXPECT_NEAR(settledPitch(-3), 10, 1e-3f) << "pulled in to 2.65 m of 6: not close";
  const float near = settledPitch(-1.2f);  // 0.85 m behind
  const float nearer = settledPitch(-0.6f);  // 0.25 m behind
  EXPECT_GT(near, 15);
  EXPECT_GT(nearer, near + 10) << "the player stays in the frame however close the wall";
  EXPECT_LE(nearer, MoveCamera::kMaxPitch);
}

}  // namespace
}  // namespace cameratest
