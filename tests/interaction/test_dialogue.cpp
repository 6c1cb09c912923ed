// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "interaction/dialogue_manager.h"
#include "interaction/item_enable.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/reflect/event_list.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/scene_loader.h"
#include "platform/speech/speech_system.h"
#include "platform/ui/text.h"

namespace {

// Steps a small dialogue scene at a fixed 60 frames per second and checks what the label shows,
// whether the panel is open and what was spoken. DialogueManager types with the sequence
// "loadLetter" and times the panel with "ShowDialog"; the two run independently, so one can end or
// be stopped while the other goes on. Overlapping calls share one label and one panel, which is
// why several tests start a second run before the first has ended. The Dialogue and ItemEnable
// components start inactive, and switching their objects on sets them going.
constexpr double kFrame = 1.0 / 60;

/// A dialogue panel (an Animator with the bool "Open" and a label), a line
/// object with a Dialogue component (inactive) and an ItemEnable with its own
/// label (both inactive).
class DialogueTest : public ::testing::Test {
 protected:
  // The recording speech engine is installed before the scene is loaded, so speech from the scene
  // goes to the recorder.
  DialogueTest() {
    speech = &tp::speech::useRecordingEngine();
    // The label starts as "old", so a test can tell an untouched label from a cleared one.
    engine.replaceActiveScene(tp::SceneLoader::parse(tp::Json::parse(R"({"objects": [
      {"name": "DialogueManager", "components": [{"type": "DialogueManager", "Dialogue": "label",
        "DialoguePanel": "panel", "Sentence": "unused", "InfoBtn": "info"}]},
      {"id": "panel", "name": "Panel", "components": [{"type": "Animator"}], "children": [
        {"id": "label", "name": "Label", "components": [{"type": "Text", "text": "old"}]}]},
      {"id": "info", "name": "Info"},
      {"name": "Line", "active": false, "components": [{"type": "Dialogue", "_Dialogue": "Who is there?"}]},
      {"name": "Item", "active": false, "components": [{"type": "ItemEnable", "Dialogue": "itemLabel", "text": "A key"}]},
      {"id": "itemLabel", "name": "ItemLabel", "active": false, "components": [{"type": "Text"}]}]})"),
                                                      "test", "GamePlayScene"));
    // The tests read the "Open" parameter, not an animation state, so a single state without
    // transitions is enough. The parameter must be declared here for the manager to have something
    // to set.
    panel().setController(tp::AnimatorController::parse(
        tp::Json::parse(R"({"parameters": [{"name": "Open", "type": "bool"}],
                            "layers": [{"name": "Base", "states": [{"name": "Closed"}]}]})"),
        "Panel", "test"));
    frame();
  }

  DialogueManager& manager() { return *DialogueManager::instance; }
  tp::Animator& panel() { return *engine.activeScene().findByPath("Panel")->getComponent<tp::Animator>(); }
  bool open() { return panel().getBool("Open"); }
  std::string label() { return manager().Dialogue->text; }
  tp::GameObject& object(const char* path) { return *engine.activeScene().findByPath(path); }
  void frame() { engine.step(kFrame); }
  // Adding 0.5 rounds to the nearest frame. 1 - 0.4 - kFrame comes to about 35 frames, and plain
  // truncation could give 34 when the product falls just below.
  void run(double seconds) { engine.runFrames(static_cast<int>(seconds * 60 + 0.5), kFrame); }

  // Declared before the engine, so the capture is destroyed after it and also covers the engine's
  // shutdown.
  tp::ScopedLogCapture log;
  tp::Engine engine;
  tp::RecordingSpeechEngine* speech = nullptr;
};

TEST_F(DialogueTest, AnEmptySentenceClearsTheLabelAndEndsOneFrameLater) {
  manager().ShowObjective("");
  EXPECT_EQ(label(), "");
  // Even with nothing to type the sequence lasts until the next frame, so code waiting for its end
  // must not expect it within the call.
  EXPECT_TRUE(manager().isSequenceRunning("loadLetter"));
  frame();
  EXPECT_FALSE(manager().isSequenceRunning("loadLetter"));
  EXPECT_EQ(label(), "");
}

TEST_F(DialogueTest, TypesAtFourHundredthsOfASecondPerCharacter) {
  const std::string sentence = "Find the key in the shed.";  // 25 characters
  manager().ShowObjective(sentence);
  EXPECT_EQ(label(), "F");
  run(0.04 * 10);
  // 0.4 s is 24 frames and ten waits of 0.04 s, which gives 11 letters with the one typed in the
  // call. The remainder of each wait must carry over: rounding each 0.04 s up to three frames
  // would leave only 9 letters here.
  EXPECT_EQ(label(), sentence.substr(0, 11));
  run(1 - 0.04 * 10 - kFrame);
  EXPECT_EQ(label(), sentence.substr(0, 25));  // the last letter is in, its wait runs
  EXPECT_TRUE(manager().isSequenceRunning("loadLetter"));
  run(2 * kFrame);
  EXPECT_EQ(label(), sentence);
  EXPECT_FALSE(manager().isSequenceRunning("loadLetter"));
  EXPECT_FALSE(open());  // ShowObjective leaves the panel alone
  EXPECT_TRUE(speech->spoken().empty());
}

TEST_F(DialogueTest, WhilePausedTypingAndThePanelTimerStandStill) {
  manager().ShowObjectives("Find the key in the shed.");
  run(0.5);
  tp::Time::setTimeScale(0);
  std::string frozen = label();
  run(10);
  EXPECT_EQ(label(), frozen);
  EXPECT_TRUE(open());
  tp::Time::setTimeScale(1);
  // The panel had used 0.5 s of its four seconds before the pause, so 3.5 s remain. The ten
  // seconds at scale 0 count for nothing, although frames kept running.
  run(3.5 - kFrame);
  EXPECT_TRUE(open());
  run(2 * kFrame);
  EXPECT_FALSE(open());
  EXPECT_EQ(label(), "Find the key in the shed.");
}

TEST_F(DialogueTest, ShowObjectivesTypesSpeaksAndOpensThePanelForFourSeconds) {
  manager().ShowObjectives("How dare you come in my house?");
  EXPECT_TRUE(open());
  ASSERT_EQ(speech->spoken().size(), 1u);
  EXPECT_EQ(speech->spoken()[0].request.text, "How dare you come in my house?");
  EXPECT_EQ(speech->spoken()[0].request.voice, "Microsoft Zira Desktop");
  run(4 - kFrame);
  EXPECT_TRUE(open());
  run(kFrame);
  EXPECT_FALSE(open());
}

TEST_F(DialogueTest, TwoObjectivesThreeSecondsApartCloseFourSecondsAfterTheFirst) {
  manager().ShowObjectives("A long first objective, typed slowly");  // 36 characters: 1.44 s
  run(3);
  manager().ShowObjectives("Short");
  EXPECT_TRUE(open());
  // The second call does not extend the first one's timer. The panel closes 4 s after the first
  // call, so the second objective is on show for only about a second.
  run(1 + kFrame);
  EXPECT_FALSE(open());  // the first run's close
  // Runs past 7 s, when the second call's own close is due. It finds the panel already closed.
  run(4);
  EXPECT_FALSE(open());
  EXPECT_EQ(label(), "Short");
}

TEST_F(DialogueTest, OverlappingTypingRunsInterleaveAndTheLastToEndWins) {
  manager().ShowObjective("abcdef");
  manager().ShowObjective("xy");
  // Each run clears the label when it starts but appends to whatever is there afterwards, so the
  // runs mix.
  EXPECT_EQ(label(), "x");  // the second run cleared the first's "a"
  frame();
  frame();
  frame();  // 0.05 s: both appended once more
  EXPECT_EQ(label(), "xby");
  run(1);
  // A run writes its whole sentence when it ends, which repairs the mixed text. "xy" ends at 0.08
  // s and "abcdef" at 0.24 s, so the longer one stays.
  EXPECT_EQ(label(), "abcdef");
}

TEST_F(DialogueTest, StopDialogClosesAtOnceAndForGoodWhileTypingFinishes) {
  manager().ShowObjectives("Congratulations you have done your work.");
  run(0.5);
  manager().StopDialog();
  EXPECT_FALSE(open());
  EXPECT_FALSE(manager().isSequenceRunning("ShowDialog"));
  EXPECT_TRUE(manager().isSequenceRunning("loadLetter"));
  // The 40 characters need 1.6 s, so typing was still going at 0.5 s. Five more seconds cover its
  // end and the time when the stopped sequence would have closed the panel.
  run(5);
  EXPECT_FALSE(open());
  EXPECT_EQ(label(), "Congratulations you have done your work.");
}

TEST_F(DialogueTest, TogglingTwiceLeavesThePanelAsItWas) {
  manager().ShowInfoPanel();
  EXPECT_TRUE(open());
  manager().ShowInfoPanel();
  EXPECT_FALSE(open());
  // The bool overload sets the state and the one without arguments flips it. This repeats the
  // double toggle from an open panel.
  manager().ShowInfoPanel(true);
  manager().ShowInfoPanel();
  manager().ShowInfoPanel();
  EXPECT_TRUE(open());
}

TEST_F(DialogueTest, EventListsReachEachShowInfoPanelOverload) {
  tp::EventList list;
  list.addCall(manager(), "ShowInfoPanel", tp::Value{true});
  list.invoke();
  EXPECT_TRUE(open());
  tp::EventList timed;
  timed.addCall(manager(), "ShowInfoPanel", tp::Value{2});  // a number: the timed open
  // Closes the panel again, so that the open state below comes from the timed call. The value's
  // type picks the overload: a bool sets the state, a number opens the panel for that many
  // seconds.
  tp::Registry::invoke(manager(), "ShowInfoPanel", tp::Value{false});
  timed.invoke();
  EXPECT_TRUE(open());
  run(2 + kFrame);
  EXPECT_FALSE(open());
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(DialogueTest, ShowDialoguePanelOpensForTheDefaultDuration) {
  manager().ShowDialoguePanel();
  EXPECT_TRUE(open());
  run(DialogueManager::kDialogueSeconds - kFrame);
  EXPECT_TRUE(open());
  run(2 * kFrame);
  EXPECT_FALSE(open());
}

TEST_F(DialogueTest, ADialogueLineOpensTypesAndSpeaksThenClosesOnDeactivation) {
  object("Line").setActive(true);
  EXPECT_TRUE(open());
  EXPECT_EQ(label(), "W");
  ASSERT_EQ(speech->spoken().size(), 1u);
  EXPECT_EQ(speech->spoken()[0].request.text, "Who is there?");
  run(10);
  EXPECT_TRUE(open());  // no timed close
  // The line is already active, so this second activation must not need a second deactivation to
  // close the panel.
  object("Line").setActive(true);
  object("Line").setActive(false);
  EXPECT_FALSE(open());
  object("Line").setActive(true);
  // The 13 characters need 0.52 s, so the line is switched off while it is still being typed.
  // Deactivation closes the panel but does not stop "loadLetter".
  run(0.1);
  object("Line").setActive(false);
  EXPECT_FALSE(open());
  EXPECT_TRUE(manager().isSequenceRunning("loadLetter"));  // typing goes on in the closed panel
}

TEST_F(DialogueTest, ADialogueLineDeactivatedAfterThePanelIsGoneDoesNothing) {
  object("Line").setActive(true);
  // The label is a child of the panel and goes with it, while typing is still under way. Switching
  // the line off must cope with the missing panel without logging an error.
  tp::GameObject::destroyImmediate(object("Panel"));
  object("Line").setActive(false);
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(DialogueTest, ItemEnableShowsItsLabelAfterTwoSecondsAndTypesIntoIt) {
  object("Item").setActive(true);
  run(2 - kFrame);
  EXPECT_FALSE(object("ItemLabel").activeSelf());
  frame();
  EXPECT_TRUE(object("ItemLabel").activeSelf());
  // Fetched after the two-second wait. ItemEnable types into its own label with the same 0.04 s
  // step, so all five characters are in after 0.2 s.
  auto& text = *object("ItemLabel").getComponent<tp::Text>();
  EXPECT_EQ(text.text, "A");
  run(0.2);
  EXPECT_EQ(text.text, "A key");
  EXPECT_EQ(label(), "old");  // the panel's label is not touched
}

TEST_F(DialogueTest, ALineWithCharactersBeyondAsciiIsTypedWholeCharactersAtATime) {
  // Letters are due at 0, 0.04, 0.08 and 0.12 s. The emoji takes two UTF-16 units and so waits
  // 0.08 s, which puts "!" at 0.2 s. Both "ë" and the emoji span several UTF-8 bytes, so appending
  // byte by byte would show broken text in between.
  manager().ShowObjective("Zoë🙂!");
  EXPECT_EQ(label(), "Z");
  engine.runFrames(5, kFrame);  // 0.083 s
  EXPECT_EQ(label(), "Zoë");
  engine.runFrames(3, kFrame);  // 0.133 s
  EXPECT_EQ(label(), "Zoë🙂");
  engine.runFrames(3, kFrame);  // 0.183 s: a character outside the basic plane counts twice
  EXPECT_EQ(label(), "Zoë🙂");
  frame();  // 0.2 s
  EXPECT_EQ(label(), "Zoë🙂!");
}

}  // namespace
