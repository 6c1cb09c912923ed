// SPDX-License-Identifier: MIT
#include <functional>

#include "anim_fixture.h"
#include "platform/core/node.h"
#include "platform/reflect/registry.h"

namespace tp::test {
namespace {

// Body keys: Idle at the origin, Sprint at z = 20, Walk moves x = 8 t (looping
// each second), Land moves y to -2 over 0.5 s and holds, Jump rises y to 4
// and leaves when played through. Layer 1 turns the arm 90 degrees.
constexpr const char* kController = R"({
  "parameters": [{"name": "RUN", "type": "bool"}, {"name": "crouch", "type": "bool", "default": true},
                 {"name": "jump", "type": "trigger"}, {"name": "speed", "type": "float", "default": 0}],
  "layers": [
    {"name": "Base", "defaultState": "Idle",
     "states": [
       {"name": "Idle", "clip": {"curves": [{"path": "Body", "property": "position", "keys": [[0, 0, 0, 0]]}]}},
       {"name": "Run", "clip": {"curves": [{"path": "Body", "property": "position", "keys": [[0, 8, 0, 0]]}]}},
       {"name": "Walk", "clip": {"length": 1, "loop": true,
         "curves": [{"path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [1, 8, 0, 0]]}]}},
       {"name": "Land", "clip": {"curves": [{"path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [0.5, 0, -2, 0]]}]}},
       {"name": "Jump", "clip": {"curves": [{"path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [0.5, 0, 4, 0]]}]}},
       {"name": "Sprint", "clip": {"curves": [{"path": "Body", "property": "position", "keys": [[0, 0, 0, 20]]}]}}
     ],
     "transitions": [
       {"from": "Idle", "to": "Run", "conditions": [{"param": "RUN", "equals": true}]},
       {"from": "Run", "to": "Idle", "conditions": [{"param": "RUN", "equals": false}]},
       {"from": "*", "to": "Jump", "conditions": [{"param": "jump"}]},
       {"from": "Jump", "to": "Idle", "exitTime": 1},
       {"from": "Idle", "to": "Sprint", "conditions": [{"param": "speed", "greater": 2}]},
       {"from": "Sprint", "to": "Idle", "duration": 0.5, "conditions": [{"param": "speed", "less": 1}]}
     ]},
    {"name": "Carry", "weight": 0,
     "states": [{"name": "Hold", "clip": {"curves": [{"path": "Arm", "property": "rotation", "keys": [[0, 0, 90, 0]]}]}}]}
  ]})";

// Runs Animators on small node trees in a real engine and checks states, poses, warnings and
// change reports. A test builds a hero, changes parameters, weights or states, then steps frames
// of 0.125 s and reads the local transforms of the Body and Arm nodes. Expected positions follow
// from the key values and the number of frames. Tests that install a node change hook remove it
// again before they end, because it is set statically and not per engine.
class AnimatorTest : public ::testing::Test {
 protected:
  Engine engine;
  ScopedLogCapture log;

  /// A "Hero" object with children "Body" and "Arm", animated by the test controller.
  Animator& makeHero(const std::string& name = "Hero") {
    GameObject& hero = GameObject::create(name);
    // The children exist before the controller is set, so its curves for Body and Arm find their
    // nodes.
    GameObject::create("Body", &hero.node());
    GameObject::create("Arm", &hero.node());
    Animator& a = hero.addComponent<Animator>();
    a.setController(parseController(kController));
    return a;
  }
  static Node& body(Animator& a) { return *a.node().find("Body"); }
  static Node& arm(Animator& a) { return *a.node().find("Arm"); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(kFrame);
  }
};

TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndKeepWhatIsSet) {
  Animator& a = makeHero();
  EXPECT_TRUE(a.getBool("crouch"));
  EXPECT_FALSE(a.getBool("RUN"));
  EXPECT_EQ(a.getFloat("speed"), 0.0f);
  a.setBool("crouch", false);
  a.setFloat("speed", 1.5f);
  EXPECT_FALSE(a.getBool("crouch"));
  EXPECT_EQ(a.getFloat("speed"), 1.5f);
  // Reading and setting known parameters with the right type logs nothing.
  EXPECT_EQ(log.sink().lines.size(), 0u);
}

TEST_F(AnimatorTest, SettingAParameterTheControllerLacksWarnsOnceAndChangesNothing) {
  Animator& a = makeHero();
  a.setBool("Nope", true);
  a.setBool("Nope", false);
  a.setTrigger("Nope");
  a.setBool("speed", true);  // a float, not a bool
  frames(1);
  // Three calls, two as a bool and one as a trigger, share one warning because they name the same
  // missing parameter.
  EXPECT_EQ(log.count("controller 'Test' has no parameter 'Nope'"), 1);
  EXPECT_EQ(log.count("'speed' of controller 'Test' is a float, not a bool"), 1);
  EXPECT_EQ(a.getFloat("speed"), 0.0f);
  EXPECT_EQ(a.currentStateName(), "Idle");
}

// Covers the condition kinds with one fresh hero per case. The comparison is strict: speed 3
// passes "greater than 2", speed 2 does not.
TEST_F(AnimatorTest, TransitionsFireOnTheirConditions) {
  struct Case {
    const char* what;
    std::function<void(Animator&)> act;
    const char* state;
  };
  const Case cases[] = {
      {"nothing set", [](Animator&) {}, "Idle"},
      {"bool equals", [](Animator& a) { a.setBool("RUN", true); }, "Run"},
      {"float greater", [](Animator& a) { a.setFloat("speed", 3); }, "Sprint"},
      {"float at the threshold is not greater", [](Animator& a) { a.setFloat("speed", 2); }, "Idle"},
      {"trigger set", [](Animator& a) { a.setTrigger("jump"); }, "Jump"},
      {"trigger reset before the frame", [](Animator& a) { a.setTrigger("jump"); a.resetTrigger("jump"); }, "Idle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Animator& a = makeHero(c.what);
    c.act(a);
    // One frame is enough because the transitions taken here have no duration, so the state
    // switches at once.
    frames(1);
    EXPECT_EQ(a.currentStateName(), c.state);
  }
}

// An exit time of 1 means the whole clip has played. The frame that fires the trigger adds no time
// to Jump, so two more frames reach 0.25 s and y = 2, and another two reach 0.5 s, where Jump
// leaves for Idle.
TEST_F(AnimatorTest, ATriggerIsConsumedByItsTransitionAndExitTimeReturnsAfterTheClip) {
  Animator& a = makeHero();
  a.setTrigger("jump");
  frames(1);
  EXPECT_EQ(a.currentStateName(), "Jump");
  // Taking the transition cleared the trigger; otherwise the any-state transition would start Jump
  // again after the return to Idle.
  EXPECT_FALSE(a.isTriggerSet("jump"));
  frames(2);  // 0.25 s into the 0.5 s clip
  EXPECT_EQ(a.currentStateName(), "Jump");
  EXPECT_NEAR(body(a).localPosition().y, 2.0f, 1e-4f);
  frames(2);
  EXPECT_EQ(a.currentStateName(), "Idle");
  EXPECT_NEAR(body(a).localPosition().y, 0.0f, 1e-4f);
}

// Changes the inputs after the layer has rested for some frames. A layer that skips work while
// nothing changes must still notice a bool, a float, a trigger or a play call. In the last case
// RUN is false, so Run's own exit already holds and one frame ends in Idle.
TEST_F(AnimatorTest, ALayerThatSatStillHearsWhatChangesLater) {
  struct Case {
    const char* what;
    std::function<void(Animator&)> act;
    const char* state;
  };
  const Case cases[] = {
      {"bool set", [](Animator& a) { a.setBool("RUN", true); }, "Run"},
      {"float raised", [](Animator& a) { a.setFloat("speed", 3); }, "Sprint"},
      {"trigger set", [](Animator& a) { a.setTrigger("jump"); }, "Jump"},
      {"played into a state whose exit holds", [](Animator& a) { a.play("Run"); }, "Idle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Animator& a = makeHero(c.what);
    frames(3);
    ASSERT_EQ(a.currentStateName(), "Idle");
    c.act(a);
    frames(1);
    EXPECT_EQ(a.currentStateName(), c.state);
  }
}

TEST_F(AnimatorTest, AnyStateTransitionsGoFirstAndNeverIntoTheStateItself) {
  // Idle's own transition is listed before the any-state one, which still wins.
  const char* json = R"({
    "parameters": [{"name": "go", "type": "bool", "default": true}],
    "layers": [{"name": "Base", "states": [{"name": "Idle"}, {"name": "Walk"}, {"name": "Hit"}],
      "transitions": [
        {"from": "Idle", "to": "Walk", "conditions": [{"param": "go", "equals": true}]},
        {"from": "*", "to": "Hit", "conditions": [{"param": "go", "equals": true}]},
        {"from": "Hit", "to": "Walk", "conditions": [{"param": "go", "equals": true}]}]}]})";
  struct Case {
    const char* from;
    const char* to;
  };
  // Idle and Walk are both caught by the any-state transition. From Hit that transition would lead
  // to Hit itself, so it is passed over and Hit's own transition to Walk fires.
  const Case cases[] = {{"Idle", "Hit"}, {"Walk", "Hit"}, {"Hit", "Walk"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    GameObject& o = GameObject::create(c.from);
    Animator& a = o.addComponent<Animator>();
    a.setController(parseController(json));
    a.play(c.from);
    frames(1);
    EXPECT_EQ(a.currentStateName(), c.to);
  }
}

TEST_F(AnimatorTest, LoopingClipsRepeatAndOthersHoldTheirLastKey) {
  struct Case {
    const char* state;
    int frames;
    glm::vec3 body;
  };
  const Case cases[] = {
      {"Walk", 2, {2, 0, 0}},    // 0.25 s
      {"Walk", 10, {2, 0, 0}},   // 1.25 s: the second lap
      {"Land", 2, {0, -1, 0}},   // halfway down
      {"Land", 12, {0, -2, 0}},  // held at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " after " + std::to_string(c.frames) + " frames");
    Animator& a = makeHero(c.state);
    // After play, the first frame already counts: two frames give 0.25 s, so Walk is at 8 * 0.25 =
    // 2. Ten frames give 1.25 s, which wraps to the same 0.25 s.
    a.play(c.state);
    frames(c.frames);
    glm::vec3 p = body(a).localPosition();
    EXPECT_NEAR(p.x, c.body.x, 1e-4f);
    EXPECT_NEAR(p.y, c.body.y, 1e-4f);
    EXPECT_NEAR(p.z, c.body.z, 1e-4f);
  }
}

// While the fade runs, the source stays the current state and the destination is the next one. The
// frame that starts the fade adds no progress: two more frames are 0.25 s of 0.5 s, halfway
// between z = 20 and z = 0, and another two finish it.
TEST_F(AnimatorTest, ACrossFadeBlendsSourceAndDestinationOverItsDuration) {
  Animator& a = makeHero();
  a.setFloat("speed", 3);
  frames(1);
  ASSERT_EQ(a.currentStateName(), "Sprint");
  EXPECT_NEAR(body(a).localPosition().z, 20.0f, 1e-4f);

  // Below 1, so the exit from Sprint holds, and not above 2, so Idle does not send the hero
  // straight back.
  a.setFloat("speed", 0);
  frames(1);  // the 0.5 s fade begins
  EXPECT_TRUE(a.isInTransition());
  EXPECT_EQ(a.currentStateName(), "Sprint");
  EXPECT_EQ(a.nextStateName(), "Idle");
  frames(2);  // half way
  EXPECT_NEAR(body(a).localPosition().z, 10.0f, 1e-3f);
  frames(2);
  EXPECT_FALSE(a.isInTransition());
  EXPECT_EQ(a.currentStateName(), "Idle");
  EXPECT_NEAR(body(a).localPosition().z, 0.0f, 1e-4f);
}

TEST_F(AnimatorTest, AHigherLayerBlendsOverTheBaseByItsWeight) {
  const float weights[] = {0.0f, 0.5f, 1.0f};
  for (float w : weights) {
    SCOPED_TRACE("weight " + std::to_string(w));
    Animator& a = makeHero();
    a.setLayerWeight(1, w);
    frames(1);
    EXPECT_EQ(a.getLayerWeight(1), w);
    // The arm's rest rotation is the identity, so weight 0.5 gives 45 degrees. The tolerance
    // cannot be much tighter: a dot product one float step below 1 already comes out of acos as
    // about 0.04 degrees.
    EXPECT_NEAR(angleBetween(arm(a).localRotation(), eulerDegrees({0, 90 * w, 0})), 0.0f, 0.05f);
  }
}

// An unchanged pose still has to be compared with the nodes, since game code may have moved them.
// The test also checks that a weight change, a restart and a new state each bring the pose up to
// date again.
TEST_F(AnimatorTest, AHeldPoseStaysOnItsNodesAndMovesAgainWhenItsClipDoes) {
  Animator& a = makeHero();
  frames(2);
  body(a).setLocalPosition({5, 5, 5});  // game code moves a bone the animator holds still
  frames(1);
  EXPECT_EQ(body(a).localPosition(), glm::vec3(0)) << "the held pose is put back";
  a.setLayerWeight(1, 0.5f);  // a weight is an input of the pose too
  frames(1);
  EXPECT_NEAR(angleBetween(arm(a).localRotation(), eulerDegrees({0, 45, 0})), 0.0f, 0.05f);
  a.play("Land");
  frames(8);  // 1 s: held at its last key since 0.5 s
  EXPECT_NEAR(body(a).localPosition().y, -2.0f, 1e-4f);
  body(a).setLocalPosition({0, 3, 0});
  frames(1);
  EXPECT_NEAR(body(a).localPosition().y, -2.0f, 1e-4f);
  // Restarting the state already playing must reset its time: one frame is 0.125 s of 0.5 s, a
  // quarter of the way to -2.
  a.play("Land");  // from its start again: the same state, another time
  frames(1);
  EXPECT_NEAR(body(a).localPosition().y, -0.5f, 1e-4f);
  a.play("Walk");
  // Walk covers 8 units a second, so one more unit per frame shows that the body is sampled again
  // after the held pose.
  for (float x : {1.0f, 2.0f, 3.0f}) {
    frames(1);
    EXPECT_NEAR(body(a).localPosition().x, x, 1e-4f);
  }
}

/// Counts the change reports of the nodes it watches.
struct ChangeCount {
  // The hook is a plain static function with no object to hold state, so the count lives in a
  // function static. It carries over between tests, and a test sets it to 0 before measuring.
  static int& count() {
    static int n = 0;
    return n;
  }
  static void hook(Node&) { ++count(); }
};

TEST_F(AnimatorTest, AWavingStateKeepsItsStillKeysThroughLayersAndStatesComingAndGoing) {
  // Wave moves the body and holds the arm at 30 degrees; the Lift layer turns the arm to 90.
  const char* json = R"({
    "layers": [
      {"name": "Base", "defaultState": "Wave", "states": [{"name": "Still"},
        {"name": "Wave", "clip": {"length": 1, "loop": true, "curves": [
          {"path": "Arm", "property": "rotation", "keys": [[0, 0, 30, 0], [1, 0, 30, 0]]},
          {"path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [1, 8, 0, 0]]}]}}]},
      {"name": "Lift", "weight": 0, "states": [{"name": "Up",
        "clip": {"curves": [{"path": "Arm", "property": "rotation", "keys": [[0, 0, 90, 0]]}]}}]}]})";
  GameObject& hero = GameObject::create("Hero");
  Node& body = GameObject::create("Body", &hero.node()).node();
  Node& arm = GameObject::create("Arm", &hero.node()).node();
  Animator& a = hero.addComponent<Animator>();
  a.setController(parseController(json));
  frames(1);
  // Kept as the exact reference: later steps compare with this value, not with a recomputed 30
  // degrees.
  const glm::quat waving = arm.localRotation();
  EXPECT_NEAR(angleBetween(waving, eulerDegrees({0, 30, 0})), 0.0f, 0.05f);
  struct Step {
    const char* what;
    std::function<void()> act;
    float armDegrees;  // -1: exactly as the first frame left it
    float bodyX;
  };
  // The first frame put the body at x = 1, so the steps continue with 2, 3 and 4. The Lift layer
  // covers the arm without disturbing the body. Still has no clip, so both nodes go back to their
  // rest pose, and playing Wave again starts from x = 1.
  const Step steps[] = {
      {"waving on", [] {}, -1, 2},
      {"lifted", [&] { a.setLayerWeight(1, 1); }, 90, 3},
      {"lift weighed out", [&] { a.setLayerWeight(1, 0); }, -1, 4},
      {"still", [&] { a.play("Still"); }, 0, 0},
      {"waving again", [&] { a.play("Wave"); }, -1, 1},
      {"waving on again", [] {}, -1, 2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    frames(1);
    // Exact equality, so a still key must come back bit for bit after another layer or state has
    // covered it.
    if (step.armDegrees < 0)
      EXPECT_EQ(arm.localRotation(), waving);
    else
      EXPECT_NEAR(angleBetween(arm.localRotation(), eulerDegrees({0, step.armDegrees, 0})), 0.0f, 0.05f);
    EXPECT_NEAR(body.localPosition().x, step.bodyX, 1e-4f);
  }
}

TEST_F(AnimatorTest, AnUnchangedPoseTellsTheNodesWatchersNothing) {
  Animator& a = makeHero();
  Node::setChangeHook(&ChangeCount::hook);
  body(a).addWatch(1);
  // Lets the first pose be written before the count starts, so that setup is not mistaken for a
  // report.
  frames(1);
  ChangeCount::count() = 0;
  frames(3);
  EXPECT_EQ(ChangeCount::count(), 0) << "Idle holds the body still";
  a.play("Walk");
  frames(3);
  // Walk changes the position in every one of the three frames, and each write makes one report.
  EXPECT_EQ(ChangeCount::count(), 3) << "one report a frame while it walks";
  // The hook is static and would go on being called for watched nodes in later tests.
  body(a).addWatch(-1);
  Node::setChangeHook(nullptr);
}

// Guards against rewriting a held rotation with tiny rounding differences, which would look like a
// change to a watcher. The equality checks below are therefore exact.
TEST_F(AnimatorTest, AHeldRotationTellsTheWatchersNothingAndIsPutBackExactly) {
  // An odd turn, blended at half weight: a rotation that normalising again could move by a bit.
  const char* json = R"({
    "layers": [{"name": "Base", "states": [{"name": "Idle"}]},
      {"name": "Turn", "weight": 0.5, "states": [{"name": "Hold",
        "clip": {"curves": [{"path": "Arm", "property": "rotation", "keys": [[0, 31, 47, 113]]}]}}]}]})";
  GameObject& hero = GameObject::create("Hero");
  Node& arm = GameObject::create("Arm", &hero.node()).node();
  hero.addComponent<Animator>().setController(parseController(json));
  Node::setChangeHook(&ChangeCount::hook);
  arm.addWatch(1);
  frames(1);
  const glm::quat held = arm.localRotation();
  ChangeCount::count() = 0;
  frames(3);
  EXPECT_EQ(ChangeCount::count(), 0);
  // The counter is not set back to 0 here; it still stands at 0 from the quiet frames, so the
  // final 2 covers just this turn and its correction.
  arm.setLocalRotation(eulerDegrees({0, 10, 0}));  // game code turns the held bone
  frames(1);
  EXPECT_EQ(arm.localRotation(), held);
  EXPECT_EQ(ChangeCount::count(), 2) << "the game's turn and the one putting it back";
  arm.addWatch(-1);
  Node::setChangeHook(nullptr);
}

// Both arm keys are 30 degrees, so that curve is constant inside a moving clip. Skipping it during
// sampling must not skip the check that the node still holds it.
TEST_F(AnimatorTest, AStillKeyOfAMovingClipIsPutBackAfterGameCodeMovesIt) {
  // Wave moves the body and holds the arm: only the body is sampled again each frame.
  const char* json = R"({
    "layers": [{"name": "Base", "states": [{"name": "Wave", "clip": {"length": 1, "loop": true, "curves": [
      {"path": "Arm", "property": "rotation", "keys": [[0, 0, 30, 0], [1, 0, 30, 0]]},
      {"path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [1, 8, 0, 0]]}]}}]}]})";
  GameObject& hero = GameObject::create("Hero");
  Node& body = GameObject::create("Body", &hero.node()).node();
  Node& arm = GameObject::create("Arm", &hero.node()).node();
  hero.addComponent<Animator>().setController(parseController(json));
  frames(2);
  const glm::quat waving = arm.localRotation();
  arm.setLocalRotation(eulerDegrees({0, 10, 0}));  // game code turns the held arm
  frames(1);
  EXPECT_EQ(arm.localRotation(), waving);
  // The third frame in all: 0.375 s at 8 units a second is x = 3, so correcting the arm cost the
  // body no time.
  EXPECT_NEAR(body.localPosition().x, 3.0f, 1e-4f);
}

/// Moves the watched node once when told of a change (as a watcher reacting to a pose write might).
struct NudgeOnce {
  static bool& armed() {
    static bool on = false;
    return on;
  }
  static void hook(Node& node) {
    // Disarmed before the move, because setLocalPosition on a watched node reports a change and
    // calls this hook again. With the flag still set, the calls would not end.
    if (!armed()) return;
    armed() = false;
    node.setLocalPosition({0, 9, 0});
  }
};

// The watcher moves the node from inside the animator's own write, so the node no longer matches
// the pose just written. The clip itself does not change, so the next frame has to spot the
// difference on the node.
TEST_F(AnimatorTest, APoseAWatcherChangesAsItIsWrittenIsPutBackTheNextFrame) {
  const char* json = R"({"layers": [{"name": "Base", "states": [{"name": "Hold",
    "clip": {"curves": [{"path": "Body", "property": "position", "keys": [[0, 0, 0, 20]]}]}}]}]})";
  GameObject& hero = GameObject::create("Hero");
  Node& body = GameObject::create("Body", &hero.node()).node();
  hero.addComponent<Animator>().setController(parseController(json));
  Node::setChangeHook(&NudgeOnce::hook);
  body.addWatch(1);
  // Armed last, so the setup cannot use up the single nudge. The first frame moves the body from
  // the origin to z = 20, which triggers it.
  NudgeOnce::armed() = true;
  frames(1);
  EXPECT_EQ(body.localPosition(), glm::vec3(0, 9, 0)) << "the watcher moved the body after the write";
  frames(1);
  EXPECT_EQ(body.localPosition(), glm::vec3(0, 0, 20));
  body.addWatch(-1);
  Node::setChangeHook(nullptr);
}

TEST_F(AnimatorTest, LayerWeightsAreClampedAndUnknownLayersWarn) {
  Animator& a = makeHero();
  EXPECT_EQ(a.layerCount(), 2);
  EXPECT_EQ(a.getLayerWeight(1), 0.0f);  // the asset's starting weight
  a.setLayerWeight(1, 1.5f);
  // 1.5 is above the range and is stored as 1.
  EXPECT_EQ(a.getLayerWeight(1), 1.0f);
  // The controller has layers 0 and 1, so index 7 warns instead of changing a weight.
  a.setLayerWeight(7, 1);
  EXPECT_EQ(log.count("controller 'Test' has no layer 7"), 1);
}

TEST_F(AnimatorTest, PlayJumpsToAStateByNameAndAnUnknownStateWarnsAndChangesNothing) {
  Animator& a = makeHero();
  a.play("Sprint");
  // play switches the state at once, before a frame has run; the pose follows with the next frame.
  EXPECT_EQ(a.currentStateName(), "Sprint");
  frames(1);
  EXPECT_NEAR(body(a).localPosition().z, 20.0f, 1e-4f);

  a.play("Fly");
  EXPECT_EQ(log.count("controller 'Test' has no state 'Fly'"), 1);
  EXPECT_EQ(a.currentStateName(), "Sprint");

  a.play("Hold", 1);
  EXPECT_EQ(a.currentStateName(1), "Hold");
  // Sprint exists in layer 0, but the lookup stays inside the layer asked for, so this warns and
  // leaves layer 0 as it was.
  a.play("Sprint", 1);
  EXPECT_EQ(log.count("no state 'Sprint' in layer 1"), 1);
  EXPECT_EQ(a.currentStateName(0), "Sprint");
}

// Body gets a position of its own before the controller is set, so going back to the rest pose can
// be told apart from going to the origin.
TEST_F(AnimatorTest, SwappingTheControllerPutsBackTheRestPoseAndStartsFromTheNewDefaults) {
  GameObject& hero = GameObject::create("Hero");
  GameObject::create("Body", &hero.node()).node().setLocalPosition({1, 1, 1});
  GameObject::create("Arm", &hero.node());
  Animator& a = hero.addComponent<Animator>();
  a.setController(parseController(kController));
  a.play("Sprint");
  frames(1);
  ASSERT_NEAR(body(a).localPosition().z, 20.0f, 1e-4f);

  a.setController(parseController(R"({"parameters": [{"name": "Open", "type": "bool"}],
    "layers": [{"states": [{"name": "Shut", "clip": {"curves": [{"path": "Arm", "property": "scale", "keys": [[0, 2, 2, 2]]}]}}]}]})",
                                  "Other"));
  // Checked before another frame runs: setController itself restores the nodes the old controller
  // had moved.
  EXPECT_EQ(body(a).localPosition(), glm::vec3(1, 1, 1));
  EXPECT_EQ(a.currentStateName(), "Shut");
  // RUN belonged to the old controller, so reading it now yields false and a warning.
  EXPECT_FALSE(a.getBool("RUN"));
  EXPECT_EQ(log.count("controller 'Other' has no parameter 'RUN'"), 1);
  frames(1);
  // The new clip has no Body curve, so Arm takes its scale while Body stays at rest.
  EXPECT_EQ(arm(a).localScale(), glm::vec3(2));
  EXPECT_EQ(body(a).localPosition(), glm::vec3(1, 1, 1));

  // A controller that cannot be found by name is logged, and the one in use stays in place.
  a.setController(std::string("NoSuchController"));
  EXPECT_TRUE(log.contains("'NoSuchController'"));
  EXPECT_EQ(a.controller()->name, "Other");
}

TEST_F(AnimatorTest, ADisabledAnimatorKeepsItsPoseAndItsClock) {
  Animator& a = makeHero();
  a.play("Walk");
  frames(1);
  a.setEnabled(false);
  frames(3);
  EXPECT_NEAR(body(a).localPosition().x, 1.0f, 1e-4f);
  // Exact comparison works because 0.125 is exact in binary. The three disabled frames added
  // nothing, so one frame after enabling gives x = 2, not 5.
  EXPECT_EQ(a.stateTime(), static_cast<float>(kFrame));
  a.setEnabled(true);
  frames(1);
  EXPECT_NEAR(body(a).localPosition().x, 2.0f, 1e-4f);
}

// The Arm curve sits in a layer of weight 0 and is still reported when its node is missing. The
// warning comes once over two frames, and Body goes on to x = 2.
TEST_F(AnimatorTest, KeysOnAMissingChildWarnOnceAndTheRestStillAnimate) {
  GameObject& o = GameObject::create("Lonely");
  GameObject::create("Body", &o.node());
  Animator& a = o.addComponent<Animator>();
  a.setController(parseController(kController));
  a.play("Walk");
  frames(2);
  EXPECT_EQ(log.count("animates 'Arm' but the object has no such child"), 1);
  EXPECT_NEAR(body(a).localPosition().x, 2.0f, 1e-4f);
}

// Calls the operations by name with a string argument, as an event list does. No frame runs in
// between, so no transition can consume the trigger or leave Sprint before the checks.
TEST_F(AnimatorTest, EventListOperationsReachTheAnimator) {
  Animator& a = makeHero();
  Registry::invoke(a, "SetBoolTrue", Value{std::string("RUN")});
  EXPECT_TRUE(a.getBool("RUN"));
  Registry::invoke(a, "SetBoolFalse", Value{std::string("RUN")});
  EXPECT_FALSE(a.getBool("RUN"));
  Registry::invoke(a, "Play", Value{std::string("Sprint")});
  EXPECT_EQ(a.currentStateName(), "Sprint");
  Registry::invoke(a, "SetTrigger", Value{std::string("jump")});
  EXPECT_TRUE(a.isTriggerSet("jump"));
  Registry::invoke(a, "ResetTrigger", Value{std::string("jump")});
  EXPECT_FALSE(a.isTriggerSet("jump"));
}

}  // namespace
}  // namespace tp::test
