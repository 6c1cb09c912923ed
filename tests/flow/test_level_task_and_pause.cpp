// SPDX-License-Identifier: MIT
#include "gameplay_scene.h"
#include "interaction/dialogue_manager.h"
#include "platform/anim/animator_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"

namespace flowtest {
namespace {

// Starts a level through the fixture, calls GameManager methods directly or through an event list,
// and reads the results back from scene objects, the time scale and the recorded speech.
// startLevel comes first in each test, because the object and component lookups need the loaded
// scene. Time moves only when a test steps the engine, so state checked straight after a call is
// what the call did at once, and later checks pin the frame on which a delayed step lands. Task
// typing and the delayed freeze meet in the time scale, which the pause sets to 0.
class LevelTask : public GameplayTest {
 protected:
  std::string taskText() { return component<tp::Text>("TaskPanel/Text").text; }
  bool crossShown() { return object("TaskPanel/Cross").activeSelf(); }
};

// The first letter appears inside the call, and each letter is followed by its own 0.1 s wait, the
// last one included. For "Go" that puts "G" at 0 s, "o" at 0.1 s (frame 6) and the close button at
// 0.2 s (frame 12), not together with the last letter.
TEST_F(LevelTask, TypesTwoLettersATenthOfASecondApartThenShowsTheCloseButton) {
  std::vector<std::string> tasks = defaultTasks();
  tasks[2] = "Go";
  GameManager& g = startLevel(2, 2, tasks);
  g.LevelTask();
  EXPECT_TRUE(object("TaskPanel").activeSelf());
  EXPECT_EQ(taskText(), "G");
  engine.runFrames(5, kFrame);
  EXPECT_EQ(taskText(), "G");
  frame();  // 0.1 s
  EXPECT_EQ(taskText(), "Go");
  engine.runFrames(5, kFrame);
  EXPECT_FALSE(crossShown());
  frame();  // 0.2 s
  EXPECT_TRUE(crossShown());
  EXPECT_EQ(taskText(), "Go");
}

TEST_F(LevelTask, SpeaksTheTaskAtOnceWithTheNamedVoice) {
  GameManager& g = startLevel(5);
  g.LevelTask();
  ASSERT_EQ(speech->spoken().size(), 1u);
  const tp::SpeechRequest& r = speech->spoken()[0].request;
  EXPECT_EQ(r.text, "Task 5");
  EXPECT_EQ(r.voice, "Microsoft Zira Desktop");
  EXPECT_EQ(r.rate, 1.0f);
  EXPECT_EQ(r.pitch, 1.0f);
  EXPECT_EQ(r.volume, 1.0f);
}

TEST_F(LevelTask, TypingTakesATenthOfASecondPerCharacterOfScaledTime) {
  GameManager& g = startLevel(0);  // "Task 0": 6 characters
  tp::Time::setTimeScale(0.5);
  g.LevelTask();
  // Six characters take 0.6 s of scaled time, which is 1.2 s of stepped time at scale 0.5. The two
  // checks sit one frame before and one frame after that point.
  run(1.2 - kFrame);
  EXPECT_FALSE(crossShown());
  run(2 * kFrame);
  EXPECT_TRUE(crossShown());
}

TEST_F(LevelTask, HidingReleasesTheEnemyAndLeavesTheTaskInTheDialoguePanel) {
  GameManager& g = startLevel(6);
  g.LevelTask();
  // No frame runs between the two calls, so typing has only just begun. The dialogue label must
  // still get the whole task, not the part typed so far.
  g.HideLevelTask();
  EXPECT_FALSE(object("TaskPanel").activeSelf());
  EXPECT_TRUE(object("Enemy").activeSelf());
  EXPECT_EQ(DialogueManager::instance->Dialogue->text, "Task 6");
}

TEST_F(LevelTask, AButtonCallWithACorruptLevelLogsOneLineNamingTheTable) {
  GameManager& g = startLevel(3);
  // The level is overwritten after the scene has started, so the call itself has to notice that 11
  // is outside the table. It must log once, type nothing and leave time running.
  tp::PlayerPrefs::SetInt("Activity", 11);
  tp::EventList click;
  click.addCall(g, "LevelTask");
  click.invoke();
  EXPECT_EQ(log.count("stored level 11 has no entry in LevelTasks"), 1);
  run(0.5);
  EXPECT_EQ(g.LevelTaskText->text, "");
  EXPECT_EQ(tp::Time::timeScale(), 1.0);
}

class Pause : public GameplayTest {};

TEST_F(Pause, ShowsThePanelAtOnceAndFreezesOneSecondLater) {
  GameManager& g = startLevel(1);
  g.Pause();
  EXPECT_TRUE(object("PausePanel").activeSelf());
  // One frame short of a second the game still runs. The next frame sets the time scale and the
  // sound button's alpha to 0 together.
  run(1 - kFrame);
  EXPECT_EQ(tp::Time::timeScale(), 1.0);
  EXPECT_EQ(soundButtonAlpha(), 1.0f);
  run(kFrame);
  EXPECT_EQ(tp::Time::timeScale(), 0.0);
  EXPECT_EQ(soundButtonAlpha(), 0.0f);
}

TEST_F(Pause, ResumeWithinTheFirstSecondLeavesTheGameRunning) {
  GameManager& g = startLevel(1);
  g.Pause();
  run(0.5);
  g.Resume();
  EXPECT_FALSE(object("PausePanel").activeSelf());
  // Two seconds run past the moment the freeze was due, so a freeze that survived Resume would
  // show here.
  run(2);
  EXPECT_EQ(tp::Time::timeScale(), 1.0);
  EXPECT_EQ(soundButtonAlpha(), 1.0f);
}

TEST_F(Pause, TheFreezeStopsTypingAndResumeRunsTimeWithoutShowingTheSoundButton) {
  // The text has 27 characters and needs 2.7 s, so typing is still under way when the freeze comes
  // after 1 s.
  GameManager& g = startLevel(0, 0, std::vector<std::string>(10, "A long task to be typed out"));
  g.LevelTask();
  g.Pause();
  run(1);
  ASSERT_EQ(tp::Time::timeScale(), 0.0);
  std::string frozen = g.LevelTaskText->text;
  run(3);
  EXPECT_EQ(g.LevelTaskText->text, frozen);
  g.Resume();
  EXPECT_EQ(tp::Time::timeScale(), 1.0);
  // Once the freeze has happened, Resume restores time but not the sound button's alpha. After a
  // resume before the freeze it is still 1.
  EXPECT_EQ(soundButtonAlpha(), 0.0f);
  run(0.5);
  EXPECT_GT(g.LevelTaskText->text.size(), frozen.size());
}

class PlayerOperations : public GameplayTest {
 protected:
  // Gives the hero a controller whose starting values make each switch visible: "hurrah" starts
  // true, so animFalse has something to clear, and layer 2 starts at weight 0.5, so both 0 and 1
  // are changes. The layer order matters, because the tests read Carry as index 1 and Pick as
  // index 2.
  tp::Animator& heroAnimator() {
    auto& a = component<tp::Animator>("Hero");
    a.setController(tp::AnimatorController::parse(tp::Json::parse(R"({
      "parameters": [{"name": "RUN", "type": "bool"}, {"name": "hurrah", "type": "bool", "default": true}],
      "layers": [{"name": "Base", "states": [{"name": "Idle"}]},
                 {"name": "Carry", "weight": 0, "states": [{"name": "Idle"}]},
                 {"name": "Pick", "weight": 0.5, "states": [{"name": "Idle"}]}]})"),
                                                  "Hero", "test"));
    return a;
  }
};

TEST_F(PlayerOperations, AnimationSwitchesDriveThePlayersAnimator) {
  GameManager& g = startLevel(2);
  tp::Animator& a = heroAnimator();
  g.runAnim(true);
  EXPECT_TRUE(a.getBool("RUN"));
  g.animFalse("hurrah");
  EXPECT_FALSE(a.getBool("hurrah"));
  g.animTrue("hurrah");
  EXPECT_TRUE(a.getBool("hurrah"));
  g.pickAnim(false);
  EXPECT_EQ(a.getLayerWeight(2), 0.0f);
  g.carryAnim(true);
  EXPECT_EQ(a.getLayerWeight(1), 1.0f);
  g.pickAnim(true);
  EXPECT_EQ(a.getLayerWeight(2), 1.0f);
}

TEST_F(PlayerOperations, ScaleChangeScalesThePlayerAndItsCamera) {
  GameManager& g = startLevel(0);
  g.PlayerScaleChange(2);
  EXPECT_EQ(g.player->node().localScale(), glm::vec3(2));
  EXPECT_EQ(g.PlayerCamera->node().localScale(), glm::vec3(2));
}

TEST_F(PlayerOperations, PlacingThePlayerCopiesTheWorldPoseOfTheTarget) {
  GameManager& g = startLevel(3);
  tp::Node& spot = object("Positions").node();
  spot.setPosition({4, 0, -2});
  spot.setEulerAngles({0, 90, 0});
  g.SetPlayerPositionAndRotation(spot);
  EXPECT_EQ(g.player->node().position(), glm::vec3(4, 0, -2));
  // A yaw of 90 degrees points forward along +x. The tolerance covers rounding in the rotation,
  // while the position is copied and compared exactly.
  EXPECT_NEAR(g.player->node().forward().x, 1, 1e-5);
}

TEST_F(PlayerOperations, ControlsObjectivePanelAndCarSwitches) {
  GameManager& g = startLevel(3);
  g.ControlsOff();
  EXPECT_FALSE(object("Controls").activeSelf());
  g.ControlsOn();
  EXPECT_TRUE(object("Controls").activeSelf());
  g.textwrite("ignored");
  EXPECT_TRUE(object("ObjectivePanel").activeSelf());
  // The argument goes straight to the kinematic flag: true takes the car out of force simulation
  // and false gives it back.
  g.rigidFalse(true);
  EXPECT_TRUE(component<tp::Rigidbody>("Car").isKinematic());
  g.rigidFalse(false);
  EXPECT_FALSE(component<tp::Rigidbody>("Car").isKinematic());
}

}  // namespace
}  // namespace flowtest
