// SPDX-License-Identifier: MIT
#include <vector>

#include "anim_fixture.h"
#include "platform/core/node.h"
#include "platform/reflect/load_context.h"
#include "platform/reflect/scene_loader.h"

namespace tp::test {
namespace {

// Loads the game's animator controllers by name and plays them on scene objects, then feeds the
// loader broken input to pin its error messages. The table-driven tests look at the loaded asset
// alone. The playback tests set parameters on an Animator, step the shared engine and read back
// the current state or the node's rotation, since a parameter shows its effect once frames have
// run. The log capture is a fixture member, so it also sees what scene loading reports.
class ControllerAssets : public ::testing::Test {
 protected:
  Engine engine;
  ScopedLogCapture log;
  // Steps of kFrame, 0.125 s, so frames(4) is half a second and frames(24) is three.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(kFrame);
  }
};

TEST_F(ControllerAssets, ShippedControllersOfferTheParametersStatesAndLayersTheGameUses) {
  struct Case {
    const char* asset;
    std::vector<const char*> bools, triggers, floats, states;
    int layers;
  };
  const Case cases[] = {
      {"Player", {"RUN", "hurrah", "fall"}, {"bite"}, {}, {"Idle", "Run", "Hurrah", "Fall", "ScubaBite"}, 3},
      {"Enemy", {"Run", "Attack", "Die", "EShock"}, {}, {"Forward"}, {"Idle", "lookAround"}, 1},
      {"Door", {"Open", "DoorInside", "DoorOutside"}, {}, {}, {"DoorMain", "DoorMain1", "AutomaticDoor", "AutomaticDoor1"}, 1},
      {"DialoguePanel", {"Open"}, {}, {}, {"Closed"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asset);
    AnimatorControllerAsset controller = AnimatorController::load(c.asset);
    // Fatal, because the checks below dereference the controller.
    ASSERT_TRUE(controller);
    // findParameter gives a negative index for an unknown name. The type is compared too, so a
    // bool that became a trigger fails even though its name is still there.
    auto hasParameter = [&](const char* name, ParameterType type) {
      int i = controller->findParameter(name);
      return i >= 0 && controller->parameters[i].type == type;
    };
    for (const char* p : c.bools) EXPECT_TRUE(hasParameter(p, ParameterType::Bool)) << p;
    for (const char* p : c.triggers) EXPECT_TRUE(hasParameter(p, ParameterType::Trigger)) << p;
    for (const char* p : c.floats) EXPECT_TRUE(hasParameter(p, ParameterType::Float)) << p;
    // State names are looked up in the first layer alone; further layers are merely counted below.
    for (const char* s : c.states) EXPECT_GE(controller->layers[0].findState(s), 0) << s;
    // The layer count must match exactly, while the name lists are a minimum: a controller may
    // hold more parameters and states than are listed.
    EXPECT_EQ(static_cast<int>(controller->layers.size()), c.layers);
  }
}

TEST_F(ControllerAssets, ASceneFieldLoadsTheControllerByName) {
  engine.replaceActiveScene(SceneLoader::parse(Json::parse(R"({"objects": [
    {"name": "Mavrel", "components": [{"type": "Animator", "controller": "Enemy"}],
     "children": [{"name": "Model"}]}]})"),
                                               "test", "Scene"));
  auto* a = engine.activeScene().findByPath("Mavrel")->getComponent<Animator>();
  ASSERT_NE(a, nullptr);
  a->play("lookAround");
  frames(4);
  // Half a second in, the 3 s look is still running.
  EXPECT_EQ(a->currentStateName(), "lookAround");
  frames(24);  // the 3 s look ends and returns to idle
  EXPECT_EQ(a->currentStateName(), "Idle");
  // Both bools are set before the next step, so the controller meets them together and the test
  // shows that Die wins over Attack.
  a->setBool("Die", true);
  a->setBool("Attack", true);
  frames(4);
  EXPECT_EQ(a->currentStateName(), "Die");
  // The capture began with the fixture, so this covers the scene load as well as the playback.
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(ControllerAssets, TheDoorSwingsOpenWhileItsBoolIsSetAndClosesAfter) {
  // The leaf's own object sits at the hinge and turns; a parent places it in its wall.
  GameObject& wall = GameObject::create("Wall");
  // The wall's turn differs from the door's on purpose: a clip applied in world space, or to the
  // parent, would miss the angles expected below.
  wall.node().setLocalEulerAngles({0, 30, 0});
  GameObject& door = GameObject::create("Leaf", &wall.node());
  Node& hinge = door.node();
  Animator& a = door.addComponent<Animator>();
  a.setController(AnimatorController::load("Door"));
  a.setBool("Open", true);
  // 1.25 s, long enough for the swing to reach its final angle.
  frames(10);
  // The rotation is local, so the 90 degrees are measured from the wall, not from the world. The
  // tolerance is in degrees.
  EXPECT_NEAR(angleBetween(hinge.localRotation(), eulerDegrees({0, 90, 0})), 0.0f, 0.05f);
  a.setBool("Open", false);
  frames(10);
  // The closed door rests in the state that closed it; the name is still "Closing" when the leaf
  // is back at no rotation.
  EXPECT_EQ(a.currentStateName(), "Closing");
  EXPECT_NEAR(angleBetween(hinge.localRotation(), glm::quat(1, 0, 0, 0)), 0.0f, 0.05f);
  EXPECT_NEAR(angleBetween(wall.node().localRotation(), eulerDegrees({0, 30, 0})), 0.0f, 0.05f) << "the wall keeps its turn";
}

TEST_F(ControllerAssets, AControllerNameThatDoesNotLoadIsLoggedAndTheSceneStillLoads) {
  auto scene = SceneLoader::parse(Json::parse(R"({"objects": [
    {"name": "Hero", "components": [{"type": "Animator", "controller": "NoSuchController"}]},
    {"name": "Other"}]})"),
                                  "scenes/Test.json", "Test");
  ASSERT_TRUE(scene);
  // "Other" comes after the failing object in the list, so finding it shows that loading went on
  // past the error.
  EXPECT_NE(scene->findByPath("Other"), nullptr);
  // Counted before the direct loads below, so the one line comes from the scene load.
  EXPECT_EQ(log.count("'NoSuchController' cannot be loaded"), 1);
  EXPECT_TRUE(log.contains("scenes/Test.json: object 'Hero', component Animator, field 'controller'"));
  // The two ways to load differ in how they fail: tryLoad returns null, load throws.
  EXPECT_EQ(AnimatorController::tryLoad("NoSuchController"), nullptr);
  EXPECT_THROW(AnimatorController::load("NoSuchController"), LoadError);
}

TEST_F(ControllerAssets, MalformedControllersFailNamingTheFileAndTheField) {
  struct Case {
    const char* json;
    const char* message;
  };
  // A valid state with one key, written as time, x, y, z. The cases built on it are then wrong in
  // nothing but the part they add.
  const char* state = R"({"name": "A", "clip": {"curves": [{"property": "position", "keys": [[0, 0, 0, 0]]}]}})";
  // Puts extra straight after the closing bracket of the states array, inside the layer object, so
  // it must be empty or begin with a comma. For example, `, "stats": []` yields a layer with the
  // keys "states" and "stats".
  auto layer = [&](const std::string& extra) {
    return std::string(R"({"parameters": [{"name": "b", "type": "bool"}], "layers": [{"states": [)") + state + "]" +
           extra + "}]}";
  };
  // Pairs of controller JSON and a piece of the expected message. Some pieces hold the whole path
  // to the field, others just its tail.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"layers": []})", "layers: a controller needs at least one layer"},
      {layer(R"(, "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "x", "equals": true}]}])"),
       "layers[0].transitions[0].conditions[0].param: the controller has no parameter 'x'"},
      {layer(R"(, "transitions": [{"from": "A", "to": "Z", "conditions": [{"param": "b", "equals": true}]}])"),
       "layers[0].transitions[0].to: the layer has no state 'Z'"},
      {layer(R"(, "transitions": [{"from": "A", "to": "A"}])"),
       "layers[0].transitions[0]: a transition needs conditions or an exit time"},
      {layer(R"(, "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "b", "greater": 1}]}])"),
       "conditions[0]: a bool condition needs \"equals\""},
      {layer(R"(, "stats": [])"), "layers[0].stats: is not a known key"},
      {R"({"layers": [{"states": [{"name": "A", "clip": {"curves": [{"property": "spin", "keys": [[0, 0, 0, 0]]}]}}]}]})",
       "layers[0].states[0].clip.curves[0].property: 'spin' is not one of"},
      {R"({"layers": [{"states": [{"name": "A", "clip": {"curves": [{"property": "scale", "keys": [[0, 1, 1, 1], [1, 2]]}]}}]}]})",
       "layers[0].states[0].clip.curves[0].keys[1]: expected [time, x, y, z]"},
      {R"({"layers": [{"states": [{"name": "A", "clip": {"curves": [{"property": "scale", "keys": [[1, 1, 1, 1], [0, 2, 2, 2]]}]}}]}]})",
       "keys[1]: key times must not decrease"},
      {R"({"layers": [{"states": [{"name": "A", "clip": "Missing"}]}]})",
       "layers[0].states[0].clip: no clip named 'Missing'"},
  };
  for (const auto& [json, message] : cases) {
    SCOPED_TRACE(json);
    try {
      // The last argument is the path that the error message must begin with; no such file is
      // read, as the JSON is passed in.
      AnimatorController::parse(Json::parse(json), "Bad", "animators/Bad.json");
      // Not fatal, so the remaining cases still run.
      ADD_FAILURE() << "expected a LoadError";
    } catch (const LoadError& e) {
      std::string what = e.what();
      // rfind with position 0 can match at the very start and nowhere else, which makes this a
      // "starts with" check.
      EXPECT_EQ(what.rfind("animators/Bad.json: ", 0), 0u) << what;
      EXPECT_NE(what.find(message), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace tp::test
