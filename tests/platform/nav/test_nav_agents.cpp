// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/anim/animator.h"
#include "platform/nav/destination_setter.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_system.h"
#include "platform/nav/navigation.h"
#include "platform/nav/third_person_character.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/shape_colliders.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/scene_loader.h"

namespace tp {

/// Walks its character with its agent's desired velocity every frame, as the
/// enemy's states do.
class WalkWithAgent : public Component {
 public:
  // Hands the agent's velocity on to the mover. Both lookups are dereferenced unchecked, so the
  // object must carry a NavMeshAgent and a ThirdPersonCharacter.
  void update() override { getComponent<ThirdPersonCharacter>()->Move(getComponent<NavMeshAgent>()->desiredVelocity(), false, false); }
  // Empty because a scene has no fields to set on it; the registration below lets scene JSON name
  // it as a component type.
  static void bind(Binder<WalkWithAgent>&) {}
};
TP_REGISTER_COMPONENT(WalkWithAgent);

namespace {

// Sixty steps make one second, so a frame count written as 3 * 60 reads as three seconds.
constexpr double kFrame = 1.0 / 60;

// Looks down on the floor: height is ignored, and a point exactly on an edge counts as outside.
bool insideRect(glm::vec3 p, glm::vec2 center, glm::vec2 size) {
  const glm::vec2 d = glm::abs(glm::vec2(p.x, p.z) - center);
  return d.x < size.x / 2 && d.y < size.y / 2;
}

float distanceXZ(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

/// A 12 x 12 m room with a 2 x 6 m box in the middle, an island 30 m east,
/// the walker 4 m west of the box and its goal 4 m east.
const char* kRoomScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "size": [12, 0.2, 12]}]},
  {"name": "Box", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider", "size": [2, 1, 6]}]},
  {"name": "Island", "position": [30, -0.1, 0], "components": [{"type": "BoxCollider", "size": [4, 0.2, 4]}]},
  {"id": "goal", "name": "Goal", "position": [4, 0, 0.5]},
  {"name": "Walker", "position": [-4, 0, 0], "components": [
    {"type": "NavMeshAgent", "speed": 2, "stoppingDistance": 0.5},
    {"type": "AIDestinationSetter", "target": "goal"},
    {"type": "ThirdPersonCharacter", "movingTurnSpeed": 720},
    {"type": "WalkWithAgent"}]}]})";

// Tests call load() before using agent() or walk(), which dereference the pointers it sets.
class NavAgents : public ::testing::Test {
 protected:
  // Looks both objects up afresh, since pointers into the replaced scene must not be kept. The
  // tests whose scenes have no Walker leave these pointers alone.
  void load(const char* json) {
    engine.replaceActiveScene(SceneLoader::parse(Json::parse(json), "test", "Room"));
    walker = engine.activeScene().findByPath("Walker");
    goal = engine.activeScene().findByPath("Goal");
  }
  NavMeshAgent& agent() { return *walker->getComponent<NavMeshAgent>(); }

  /// Runs frames, failing if the walker ever steps into the box (plus a margin).
  void walk(int frames) {
    // A failed ASSERT returns from this helper and not from the test, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    for (int i = 0; i < frames; ++i) {
      engine.step(kFrame);
      // The box measures 2 x 6 m, so 2.3 x 6.3 adds 0.15 m on each side.
      ASSERT_FALSE(insideRect(walker->node().position(), {0, 0}, {2.3f, 6.3f}))
          << "frame " << i << " at " << walker->node().position().x << ", " << walker->node().position().z;
    }
  }

  Engine engine;
  GameObject* walker = nullptr;
  GameObject* goal = nullptr;
};

TEST_F(NavAgents, WalksRoundTheBoxToItsTargetAndStopsWithinStoppingDistance) {
  load(kRoomScene);
  // Ten seconds at the agent's top speed of 2 m/s allow 20 m, against about 11 m for the way round
  // an end of the box.
  ASSERT_NO_FATAL_FAILURE(walk(10 * 60));
  const float left = distanceXZ(walker->node().position(), goal->node().position());
  // The extra 0.05 m is a little more than one frame's walk, 2 / 60 = 0.033 m.
  EXPECT_LE(left, 0.5f + 0.05f);
  EXPECT_GT(left, 0.2f);  // stops at the stopping distance, not on the goal
  // Arriving does not drop the path: the agent still holds it while it asks for no movement.
  EXPECT_TRUE(agent().hasPath());
  EXPECT_TRUE(agent().reachedDestination());
  EXPECT_EQ(agent().desiredVelocity(), glm::vec3(0.0f));
  // The mover turned it to face the way it last walked: east, more or less.
  EXPECT_GT(walker->node().forward().x, 0.5f);
}

TEST_F(NavAgents, SceneFieldsReachTheComponents) {
  load(kRoomScene);
  // The scene key "speed" fills the field maxSpeed.
  EXPECT_FLOAT_EQ(agent().maxSpeed, 2.0f);
  EXPECT_FLOAT_EQ(agent().stoppingDistance, 0.5f);
  // The id "goal" has been resolved to that object's node by the time the scene is active.
  EXPECT_EQ(walker->getComponent<AIDestinationSetter>()->target.get(), &goal->node());
  EXPECT_FLOAT_EQ(walker->getComponent<ThirdPersonCharacter>()->movingTurnSpeed, 720.0f);
  // The scene does not set this, so it is the default: the agent proposes a velocity and leaves
  // the moving to the character.
  EXPECT_FALSE(agent().updatePosition);
}

TEST_F(NavAgents, FollowsAMovingTarget) {
  load(kRoomScene);
  // Moved before the first step, so that the first path already leads to this corner and not to
  // the scene's position.
  goal->node().setPosition({4, 0, -4});
  // The goal covers its 8 m in 10 s, which leaves the walker 2 s to close up once it stands still.
  for (int frame = 0; frame < 12 * 60; ++frame) {
    // The goal walks north at 0.8 m/s, then stays.
    goal->node().setPosition({4, 0, std::min(4.0f, -4.0f + 0.8f * static_cast<float>(frame * kFrame))});
    // Stepping after the goal has moved lets this same frame see its new position.
    engine.step(kFrame);
    ASSERT_FALSE(insideRect(walker->node().position(), {0, 0}, {2.3f, 6.3f}));
    // At 6 s the goal is at z = -4 + 0.8 * 6 = 0.8. It moves about 0.013 m a frame, so the 0.05 m
    // tolerance allows a lag of roughly three frames.
    if (frame == 6 * 60) {
      // Half way: the goal is moving; the walker heads for where it is now.
      EXPECT_NEAR(glm::distance(agent().destination(), goal->node().position()), 0.0f, 0.05f);
    }
  }
  // Stopping distance plus the same 0.05 m of slack as in the standing-goal test.
  EXPECT_LE(distanceXZ(walker->node().position(), goal->node().position()), 0.55f);
}

TEST_F(NavAgents, UnreachableOrOffMeshTargetsLeaveItStillWithOneLogLine) {
  struct Case {
    const char* what;
    glm::vec3 target;
    const char* reason;
  };
  // The island has floor of its own but nothing joins it to the room. The point at x = 20 lies in
  // the gap between the room's edge at 6 and the island's at 28, far from either.
  for (const Case& c : {Case{"island", {30, 0, 0}, "no path"}, Case{"outside", {20, 0, 0}, "off the navmesh"}}) {
    SCOPED_TRACE(c.what);
    // Loaded anew for each case, so the second starts with an agent that has reported nothing yet.
    load(kRoomScene);
    goal->node().setPosition(c.target);
    ScopedLogCapture log;
    const glm::vec3 start = walker->node().position();
    engine.runFrames(3 * 60, kFrame);
    // Compared exactly: even a slight drift towards the target would fail.
    EXPECT_EQ(walker->node().position(), start);
    EXPECT_EQ(agent().desiredVelocity(), glm::vec3(0.0f));
    EXPECT_FALSE(agent().hasPath());
    // The target stays out of reach for 180 frames, yet the refusal is logged once and not on
    // every attempt.
    EXPECT_EQ(log.count("cannot go to"), 1);
    EXPECT_TRUE(log.contains("Walker"));
    EXPECT_TRUE(log.contains(c.reason));
    // Brought back within reach, it walks again.
    goal->node().setPosition({4, 0, 0.5f});
    // A refused target must not block later ones; ten frames are enough to find a path and ask for
    // speed.
    engine.runFrames(10, kFrame);
    EXPECT_GT(glm::length(agent().desiredVelocity()), 0.0f);
  }
}

TEST_F(NavAgents, ASceneWithNoFloorHasNoNavmeshAndItsAgentsStandStill) {
  // Opened before the load so that whatever loading or the first frame logs is counted too.
  ScopedLogCapture log;
  load(R"({"objects": [
    {"name": "Crate", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
    {"id": "goal", "name": "Goal", "position": [4, 0, 0]},
    {"name": "Walker", "position": [-4, 0, 0], "components": [
      {"type": "NavMeshAgent"}, {"type": "AIDestinationSetter", "target": "goal"},
      {"type": "ThirdPersonCharacter"}, {"type": "WalkWithAgent"}]}]})");
  engine.runFrames(2 * 60, kFrame);
  // One error over 120 frames: a failed build is not reported again each frame.
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("no walkable floor"));
  // The message names the scene, which load() calls "Room".
  EXPECT_TRUE(log.contains("Room"));
  EXPECT_EQ(walker->node().position(), glm::vec3(-4, 0, 0));
  EXPECT_FALSE(agent().hasPath());
  EXPECT_FALSE(Navigation::hasNavMesh());
  // A missing mesh has its own status, so a caller can tell it from a target that cannot be
  // reached.
  EXPECT_EQ(Navigation::findPath({-4, 0, 0}, {4, 0, 0}).status, NavPathStatus::NoMesh);
}

TEST_F(NavAgents, ASceneWithoutAgentsNeverBuildsANavmesh) {
  ScopedLogCapture log;
  load(R"({"objects": [
    {"name": "Crate", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]})");
  engine.runFrames(30, kFrame);
  // In the test above the same lone crate brings a "no walkable floor" error, so an empty log here
  // shows that no build was tried.
  EXPECT_EQ(log.sink().lines.size(), 0u);
}

TEST_F(NavAgents, EachLoadedSceneGetsItsOwnNavmesh) {
  load(kRoomScene);
  engine.runFrames(5, kFrame);
  ASSERT_TRUE(agent().hasPath());
  // The same room with the box turned into a wall across it at z = 3.
  std::string moved = kRoomScene;
  // The counts 23 and 17 are the lengths of the texts being replaced and must follow any edit of
  // them. If a text is no longer in the scene, find() gives npos and replace() throws.
  moved.replace(moved.find(R"("position": [0, 0.5, 0])"), 23, R"("position": [0, 0.5, 3])");
  moved.replace(moved.find(R"("size": [2, 1, 6])"), 17, R"("size": [12, 1, 1])");
  load(moved.c_str());
  // The wall now fills z from 2.5 to 3.5 over the room's full width, so this goal lies behind it
  // while the walker stands at z = 0.
  goal->node().setPosition({4, 0, 5});
  engine.runFrames(5, kFrame);
  // The old navmesh would let it through; the new one does not.
  EXPECT_FALSE(agent().hasPath());
  EXPECT_FALSE(Navigation::reachable({-4, 0, 0}, {4, 0, 5}));
  // The walker's side of the wall is still connected, so the refusal above comes from the wall and
  // not from a missing mesh.
  EXPECT_TRUE(Navigation::reachable({-4, 0, 0}, {4, 0, 0}));
}

TEST_F(NavAgents, AnAgentThatMovesItselfWalksAndTurnsWithoutAMover) {
  load(R"({"objects": [
    {"name": "Floor", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "size": [12, 0.2, 12]}]},
    {"name": "Box", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider", "size": [2, 1, 6]}]},
    {"id": "goal", "name": "Goal", "position": [4, 0, 0.5]},
    {"name": "Walker", "position": [-4, 0, 0], "components": [
      {"type": "NavMeshAgent", "speed": 2, "updatePosition": true, "updateRotation": true, "angularSpeed": 360},
      {"type": "AIDestinationSetter", "target": "goal"}]}]})");
  ASSERT_NO_FATAL_FAILURE(walk(8 * 60));
  // No stoppingDistance is set in this scene, so the agent goes right up to the goal.
  EXPECT_LE(distanceXZ(walker->node().position(), goal->node().position()), 0.05f);
  EXPECT_NEAR(walker->node().position().y, 0.0f, 0.06f);  // on the floor
  EXPECT_GT(walker->node().forward().x, 0.5f);
  // Moved by something else, it carries on from where it was put.
  walker->getComponent<AIDestinationSetter>()->target = Ref<Node>();
  // The setter's target is cleared first, or it could send the agent back to the goal.
  agent().setDestination({-4, 0, -4});
  walker->node().setPosition({4, 0, -4});
  // One second at 2 m/s is 2 m; the check asks for 1.5 m, which leaves room for turning and
  // getting up to speed.
  engine.runFrames(60, kFrame);
  EXPECT_LT(walker->node().position().x, 4.0f - 1.5f);
  // The way along z = -4 passes clear of the box, which ends at z = -3, so the walk stays on a
  // straight line.
  EXPECT_NEAR(walker->node().position().z, -4.0f, 0.1f);
}

TEST_F(NavAgents, DisablingTheAgentClearsItsPathAndItsDesiredVelocity) {
  load(kRoomScene);
  engine.runFrames(5, kFrame);
  ASSERT_TRUE(agent().hasPath());
  agent().setEnabled(false);
  // Checked before another step: disabling clears the state at once, not on the next frame.
  EXPECT_FALSE(agent().hasPath());
  EXPECT_EQ(agent().desiredVelocity(), glm::vec3(0.0f));
  const glm::vec3 at = walker->node().position();
  // WalkWithAgent is still enabled and keeps passing on the velocity, so a stale one would move
  // the walker here.
  engine.runFrames(30, kFrame);
  EXPECT_EQ(walker->node().position(), at);
}

TEST_F(NavAgents, RebuildingTheNavmeshTakesInNewColliders) {
  load(kRoomScene);
  // The navmesh has to exist before the wall is added, or the first build would already contain
  // it.
  engine.runFrames(2, kFrame);
  ASSERT_TRUE(Navigation::reachable({-4, 0, 0}, {4, 0, 0}));
  // A wall across the whole room, added after the build.
  GameObject& wall = GameObject::create("Wall");
  wall.node().setPosition({2, 1, 0});
  wall.addComponent<BoxCollider>().size = {0.2f, 2, 12};
  EXPECT_TRUE(Navigation::reachable({-4, 0, 0}, {4, 0, 0}));  // not seen until asked
  // The area is the wall's own box: x from 1.9 to 2.1, y from 0 to 2 and z from -6 to 6.
  ASSERT_TRUE(Navigation::rebuildArea({1.9f, 0, -6}, {2.1f, 2, 6}));
  EXPECT_FALSE(Navigation::reachable({-4, 0, 0}, {4, 0, 0}));
  // Destroyed immediately because the rebuild follows with no frame between, and the collider must
  // be gone by then.
  GameObject::destroyImmediate(wall);
  ASSERT_TRUE(Navigation::rebuild());
  EXPECT_TRUE(Navigation::reachable({-4, 0, 0}, {4, 0, 0}));
}

TEST_F(NavAgents, ADestinationSetterWithoutAnAgentWarnsOnce) {
  ScopedLogCapture log;
  load(R"({"objects": [
    {"id": "goal", "name": "Goal"},
    {"name": "Lonely", "components": [{"type": "AIDestinationSetter", "target": "goal"}]}]})");
  engine.runFrames(10, kFrame);
  // One warning over ten frames, and the setter goes on running without an agent to steer.
  EXPECT_EQ(log.count("has no NavMeshAgent"), 1);
}

class ThirdPersonMover : public ::testing::Test {
 protected:
  void SetUp() override {
    character = &GameObject::create("Character");
    animator = &character->addComponent<Animator>();
    animator->setController("Enemy");  // has the floats Forward and Turn
    mover = &character->addComponent<ThirdPersonCharacter>();
    // Needed before the first Move, as the next test calls it without stepping the engine itself.
    engine.step(kFrame);  // the frame's delta, which Move uses
  }

  Engine engine;
  GameObject* character = nullptr;
  ThirdPersonCharacter* mover = nullptr;
  Animator* animator = nullptr;
};

TEST_F(ThirdPersonMover, SetsForwardAndTurnFromTheVelocityInTheCharactersFrame) {
  struct Case {
    const char* what;
    glm::vec3 velocity;
    float forward, turn;
  };
  // Turn is the angle from the facing direction in radians: straight right is half pi, and equal
  // parts ahead and right give half of that.
  const float quarter = glm::half_pi<float>();
  const Case cases[] = {
      {"still", {0, 0, 0}, 0, 0},
      {"walking ahead", {0, 0, 0.4f}, 0.4f, 0},
      {"running ahead: shortened to 1", {0, 0, 3}, 1, 0},
      {"to the right", {1, 0, 0}, 0, quarter},
      {"to the left", {-1, 0, 0}, 0, -quarter},
      {"ahead and right", {0.5f, 0, 0.5f}, 0.5f, quarter / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Move turns the character, so each case starts again facing +z; otherwise the expected values
    // would depend on the case before.
    character->node().setRotation(glm::quat(1, 0, 0, 0));
    mover->Move(c.velocity, false, false);
    EXPECT_NEAR(animator->getFloat("Forward"), c.forward, 1e-4f);
    EXPECT_NEAR(animator->getFloat("Turn"), c.turn, 1e-4f);
    EXPECT_NEAR(mover->forwardAmount(), c.forward, 1e-4f);
  }
}

TEST_F(ThirdPersonMover, MovesAlongTheVelocityAndTurnsAtItsTurnSpeed) {
  // One turn speed whatever the forward amount, so the turn is easy to time.
  mover->stationaryTurnSpeed = 90;
  mover->movingTurnSpeed = 90;
  // Doubles the ground covered: a velocity of 1 m/s moves the character 2 m/s.
  mover->moveSpeedMultiplier = 2;
  // Heading east while facing north: a quarter turn takes 1 s at 90°/s.
  for (int i = 0; i < 30; ++i) {
    mover->Move({1, 5, 0}, false, false);  // the vertical part is ignored
    engine.step(kFrame);
  }
  // 30 frames are half a second, so at 2 m/s it has gone 1 m. It moves east in full while still
  // turning.
  EXPECT_NEAR(character->node().position().x, 30 * kFrame * 2, 1e-4);
  EXPECT_NEAR(character->node().position().y, 0.0f, 1e-6f);
  const glm::vec3 f = character->node().forward();
  EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 45.0f, 1.0f);  // half a second of turning
  // Another second could turn it 90 degrees with 45 left to go, so an overshoot would show.
  for (int i = 0; i < 60; ++i) {
    mover->Move({1, 0, 0}, false, false);
    engine.step(kFrame);
  }
  EXPECT_NEAR(character->node().forward().x, 1.0f, 1e-4f);  // done turning, and it stays there
}

TEST_F(ThirdPersonMover, AControllerCharacterIsStoppedByWalls) {
  GameObject& floor = GameObject::create("Floor");
  // Half of its 1 m thickness down, which puts the top at y = 0.
  floor.node().setPosition({0, -0.5f, 0});
  floor.addComponent<BoxCollider>().size = {20, 1, 20};
  GameObject& wall = GameObject::create("Wall");
  wall.node().setPosition({2, 1, 0});
  wall.addComponent<BoxCollider>().size = {0.2f, 2, 6};
  character->node().setPosition({0, 1.0f, 0});
  auto& controller = character->addComponent<CharacterController>();
  controller.radius = 0.3f;
  controller.height = 1.8f;
  // Half the height up, so the node's position is at the capsule's feet.
  controller.center = {0, 0.9f, 0};
  // Starts 5 cm above the floor, so the height check at the end also shows that it came down.
  character->node().setPosition({0, 0.05f, 0});
  for (int i = 0; i < 3 * 60; ++i) {
    mover->Move({2, 0, 0}, false, false);
    engine.step(kFrame);
  }
  const glm::vec3 p = character->node().position();
  // The wall's near face is at 1.9, and the radius keeps the centre 0.3 m off it: 1.6, plus 0.02
  // of slack.
  EXPECT_LT(p.x, 2.0f - 0.1f - 0.3f + 0.02f);  // against the wall's face
  // The lower bound shows that it got as far as the wall and was not held up earlier.
  EXPECT_GT(p.x, 1.4f);
  EXPECT_NEAR(p.y, 0.0f, 0.05f);  // kept on the floor by gravity
}

}  // namespace
}  // namespace tp
