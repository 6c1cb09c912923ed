// SPDX-License-Identifier: MIT
#include <filesystem>

#include "anim_fixture.h"
#include "platform/core/node.h"
#include "platform/reflect/field_codec.h"
#include "platform/reflect/scene_loader.h"
#include "platform/render/model.h"
#include "platform/render/model_fixture.h"

namespace tp::test {
namespace {

// The tiny model spawned as "Hero/Model"; Base plays its clips, the Carry
// layer plays "Carry" over the upper body only.
constexpr const char* kController = R"({
  "model": {"name": "Tiny", "path": "Model", "loop": ["Wave"]},
  "parameters": [{"name": "wave", "type": "bool"}],
  "layers": [
    {"name": "Base", "defaultState": "Rest",
     "states": [{"name": "Rest", "clip": null}, {"name": "Wave", "clip": "Wave"}, {"name": "Step", "clip": "Step"}],
     "transitions": [{"from": "Rest", "to": "Wave", "duration": 0.5, "conditions": [{"param": "wave", "equals": true}]}]},
    {"name": "Carry", "weight": 0, "mask": "Spine", "states": [{"name": "Carry", "clip": "Carry"}]}
  ]})";

// Gives a test its own folder with a freshly written Tiny.glb, points the shared model cache at
// it, and loads a scene whose Hero has that model as the child "Model". The Animator sits on Hero
// and reaches the bones through the controller's model path. Tests then set a state, a bool or a
// layer weight, step frames of 0.125 s and read the bones' local transforms.
class ModelClips : public ::testing::Test {
 protected:
  // The order matters: the cache needs its folder and the file must be written before the scene
  // and the controller, which both name the model, are parsed. The process id and test name in the
  // folder name keep tests run in parallel apart.
  ModelClips() {
    dir = std::filesystem::temp_directory_path() /
          ("tp_model_clips_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    Model::cache().setDirectory(dir);
    // An EXPECT, because GoogleTest's fatal assertions cannot be used in a constructor.
    EXPECT_TRUE(TinyModel().write(dir / "Tiny.glb"));
    engine.replaceActiveScene(SceneLoader::parse(
        Json::parse(R"({"objects": [{"name": "Hero", "children": [{"model": "Tiny", "name": "Model"}]}]})"),
        "scenes/Test.json", "Test"));
    hero = &GameObject::find("Hero")->addComponent<Animator>();
    hero->setController(parseController(kController));
  }
  ~ModelClips() override {
    // The cache outlives the fixture, so it is taken off the folder before the folder goes.
    Model::cache().setDirectory({});
    std::filesystem::remove_all(dir);
  }
  // The path is relative to the model's node and must exist, since the result is dereferenced.
  Node& bone(const char* path) { return *hero->node().find(std::string("Model/") + path); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(kFrame);
  }

  std::filesystem::path dir;
  Engine engine;
  ScopedLogCapture log;
  Animator* hero = nullptr;
};

TEST_F(ModelClips, AClipSampledAtATimeGivesTheBonePose) {
  hero->play("Wave");
  frames(4);  // 0.5 s into a 1 s turn of 90 degrees
  EXPECT_NEAR(angleBetween(bone("Root/Hips/Spine/Arm").localRotation(),
                           glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1))),
              0, 0.01);
  EXPECT_EQ(bone("Root").localPosition(), glm::vec3(0)) << "the clip's root motion is left out";
  // Ten frames in all make 1.25 s. "Wave" is in the controller's loop list, so the time wraps to
  // 0.25 s, a quarter of 90 degrees.
  frames(6);  // 1.25 s: looping, a quarter in again
  EXPECT_NEAR(angleBetween(bone("Root/Hips/Spine/Arm").localRotation(),
                           glm::angleAxis(glm::radians(22.5f), glm::vec3(0, 0, 1))),
              0, 0.01);
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(ModelClips, StepKeysHoldUntilTheNextKey) {
  hero->play("Step");
  // One frame short of the key at 1 s. Linear keys would have moved the leg most of the way by
  // now.
  frames(7);  // 0.875 s
  EXPECT_EQ(bone("Root/Hips/Leg").localPosition(), glm::vec3(0));
  frames(1);
  EXPECT_EQ(bone("Root/Hips/Leg").localPosition(), glm::vec3(0, 1, 0));
}

TEST_F(ModelClips, ACrossFadeBlendsTheBonesBetweenStates) {
  hero->setBool("wave", true);
  frames(2);  // fading for 0.125 s of 0.5 s; the wave is 0.125 s in
  EXPECT_TRUE(hero->isInTransition());
  float angle = angleBetween(bone("Root/Hips/Spine/Arm").localRotation(), glm::quat(1, 0, 0, 0));
  // The wave alone would stand at 11.25 degrees after 0.125 s. With a quarter of the fade done,
  // about 2.8 are due, so the lower bound shows that the wave counts and the upper one that it is
  // not yet at full strength.
  EXPECT_GT(angle, 0.5f);
  EXPECT_LT(angle, 11.25f) << "less than the wave alone would turn it";
}

TEST_F(ModelClips, TheLayerMaskKeepsTheLegsOutOfTheCarryingPose) {
  const glm::quat carried = glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0));
  // Layer 1 is "Carry", which the controller starts at weight 0, so without this it would not
  // show.
  hero->setLayerWeight(1, 1);
  frames(1);
  EXPECT_NEAR(angleBetween(bone("Root/Hips/Spine").localRotation(), carried), 0, 0.01) << "the upper body carries";
  EXPECT_NEAR(angleBetween(bone("Root/Hips/Leg").localRotation(), glm::quat(1, 0, 0, 0)), 0, 0.01)
      << "the clip turns the leg too, but the mask keeps it out";

  hero->setLayerWeight(1, 0.5f);
  frames(1);
  // Half weight gives half of the 60 degrees, because the base layer rests in a state without a
  // clip and leaves the spine unturned.
  EXPECT_NEAR(angleBetween(bone("Root/Hips/Spine").localRotation(), glm::quat(1, 0, 0, 0)), 30, 0.01);
}

// Needs no engine or scene, as these errors arise while the controller is parsed. It therefore
// sets up the cache folder itself.
TEST(ModelControllers, RefuseAMaskOverNothingAndALoopOverAClipTheModelLacks) {
  auto dir = std::filesystem::temp_directory_path() / ("tp_model_ctl_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Model::cache().setDirectory(dir);
  ASSERT_TRUE(TinyModel().write(dir / "Tiny.glb"));
  struct Case {
    const char* json;
    const char* says;
  };
  // The model exists in the first two cases, so the loop name and the mask are what fail; in the
  // third the model itself is absent.
  for (const Case& c : {
           Case{R"({"model": {"name": "Tiny", "loop": ["Dance"]}, "layers": [{"states": [{"name": "A"}]}]})",
                "model 'Tiny' has no clip 'Dance'"},
           Case{R"({"model": {"name": "Tiny"}, "layers": [{"states": [{"name": "A", "clip": "Wave"}]},
                  {"mask": "Tail", "states": [{"name": "B", "clip": "Carry"}]}]})",
                "no animated node lies under 'Tail'"},
           Case{R"({"model": {"name": "Nowhere"}, "layers": [{"states": [{"name": "A"}]}]})",
                "model 'Nowhere' cannot be loaded"},
       }) {
    try {
      (void)parseController(c.json);
      ADD_FAILURE() << c.json;
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  // As in the fixture, the cache lets go of the folder before it is deleted.
  Model::cache().setDirectory({});
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tp::test
