// SPDX-License-Identifier: MIT
#include "gameplay_scene.h"
#include "interaction/dialogue_manager.h"
#include "platform/ui/text.h"

namespace flowtest {
namespace {

/// The three places that type text: the level task panel, the dialogue panel
/// and a front-end text (with a "Done" child it shows when the text is typed).
enum class Typist { TaskPanel, Dialogue, FrontEnd };

class LetterTypingTest : public GameplayTest {
 protected:
  /// The gameplay fixture scene at level 2 plus an inactive front-end typer
  /// whose sentence and task 2 are both `sentence`.
  void load(const std::string& sentence) {
    std::vector<std::string> tasks = defaultTasks();
    tasks[2] = sentence;
    tp::Json scene = gameplayScene(tasks);
    scene["objects"].push_back(tp::Json::parse(R"({"name": "Typer", "active": false, "components": [
        {"type": "showLoadtext", "Dialogue": "typerLabel", "show": true}], "children": [
        {"id": "typerLabel", "name": "Label", "components": [{"type": "Text", "text": "old"}]},
        {"name": "Done", "active": false}]})"));
    scene["objects"].back()["components"][0]["Sentence"] = sentence;
    tp::PlayerPrefs::SetInt("Activity", 2);
    writeScene("GamePlayScene", scene);
    ASSERT_TRUE(tp::SceneManager::loadSceneNow("GamePlayScene"));
    frame();
    sentence_ = sentence;
  }
  void startTyping(Typist typist) {
    switch (typist) {
      case Typist::TaskPanel: return game().LevelTask();
      case Typist::Dialogue: return DialogueManager::instance->ShowObjective(sentence_);
      case Typist::FrontEnd: return object("Typer").setActive(true);
    }
  }
  std::string typed(Typist typist) {
    switch (typist) {
      case Typist::TaskPanel: return component<tp::Text>("TaskPanel/Text").text;
      case Typist::Dialogue: return component<tp::Text>("DialoguePanel/Text").text;
      case Typist::FrontEnd: return component<tp::Text>("Typer/Label").text;
    }
    return {};
  }
  /// What each typist does once the whole text stands.
  bool finished(Typist typist) {
    switch (typist) {
      case Typist::TaskPanel: return object("TaskPanel/Cross").activeSelf();
      case Typist::Dialogue: return !DialogueManager::instance->isSequenceRunning("loadLetter");
      case Typist::FrontEnd: return object("Typer/Done").activeSelf();
    }
    return false;
  }
  void runFrames(int frames, double fps) { engine.runFrames(frames, 1.0 / fps); }

  std::string sentence_;
};

struct TypedAfter {
  Typist typist;
  int frames;  // of 1/60 s after the start
  size_t letters;
  bool finished;
};

class TypedTextAfterATime : public LetterTypingTest, public ::testing::WithParamInterface<TypedAfter> {};

TEST_P(TypedTextAfterATime, IsThePrefixDueByThen) {
  const TypedAfter c = GetParam();
  load("Open the shed door");  // 18 characters
  startTyping(c.typist);
  runFrames(c.frames, 60);
  EXPECT_EQ(typed(c.typist), sentence_.substr(0, c.letters));
  EXPECT_EQ(finished(c.typist), c.finished);
}

// Task panel and front end: letter i at i x 0.1 s, the whole text at 1.8 s.
// Dialogue: letter i at i x 0.04 s, the whole text at 0.72 s, ending a frame later.
INSTANTIATE_TEST_SUITE_P(
    Typists, TypedTextAfterATime,
    ::testing::Values(TypedAfter{Typist::TaskPanel, 0, 1, false}, TypedAfter{Typist::TaskPanel, 5, 1, false},
                      TypedAfter{Typist::TaskPanel, 6, 2, false}, TypedAfter{Typist::TaskPanel, 60, 11, false},
                      TypedAfter{Typist::TaskPanel, 107, 18, false}, TypedAfter{Typist::TaskPanel, 108, 18, true},
                      TypedAfter{Typist::Dialogue, 0, 1, false}, TypedAfter{Typist::Dialogue, 12, 6, false},
                      TypedAfter{Typist::Dialogue, 30, 13, false}, TypedAfter{Typist::Dialogue, 43, 18, false},
                      TypedAfter{Typist::Dialogue, 45, 18, true}, TypedAfter{Typist::FrontEnd, 0, 1, false},
                      TypedAfter{Typist::FrontEnd, 6, 2, false}, TypedAfter{Typist::FrontEnd, 60, 11, false},
                      TypedAfter{Typist::FrontEnd, 107, 18, false}, TypedAfter{Typist::FrontEnd, 108, 18, true}));

class TypingAtAFrameRate : public LetterTypingTest, public ::testing::WithParamInterface<int> {};

TEST_P(TypingAtAFrameRate, KeepsTimeFromItsStartOverTwoHundredLetters) {
  const int fps = GetParam();
  load(std::string(200, 'x'));
  startTyping(Typist::FrontEnd);
  runFrames(10 * fps, fps);  // 10 s: letters 0 to 100 are due
  EXPECT_EQ(typed(Typist::FrontEnd).size(), 101u);
  runFrames(10 * fps - 1, fps);
  EXPECT_FALSE(finished(Typist::FrontEnd)) << "finished before 200 x 0.1 s";
  runFrames(1, fps);
  EXPECT_TRUE(finished(Typist::FrontEnd)) << "not finished at 200 x 0.1 s";
  EXPECT_EQ(typed(Typist::FrontEnd), sentence_);
}

// 0.1 s is a whole number of frames at 60 fps but not at 45 or 144, where
// waiting per letter would round every letter up to a frame.
INSTANTIATE_TEST_SUITE_P(FrameRates, TypingAtAFrameRate, ::testing::Values(60, 45, 144));

TEST_F(LetterTypingTest, ASlowFrameTypesEveryLetterThatHasComeDue) {
  load("Under the mat");
  startTyping(Typist::FrontEnd);
  engine.step(0.35);
  EXPECT_EQ(typed(Typist::FrontEnd), "Unde");
}

TEST_F(LetterTypingTest, AWholeCharacterIsTypedAtOnceAndOneAboveTheBasicPlaneTakesTwoLetterTimes) {
  load("\xC3\xA9\xF0\x9D\x84\x9Ex");  // é, U+1D11E, x: four 16-bit units
  startTyping(Typist::FrontEnd);
  EXPECT_EQ(typed(Typist::FrontEnd), "\xC3\xA9");
  runFrames(6, 60);
  EXPECT_EQ(typed(Typist::FrontEnd), "\xC3\xA9\xF0\x9D\x84\x9E");
  runFrames(6, 60);
  EXPECT_EQ(typed(Typist::FrontEnd), "\xC3\xA9\xF0\x9D\x84\x9E") << "x waits two letter times after U+1D11E";
  runFrames(6, 60);
  EXPECT_EQ(typed(Typist::FrontEnd), sentence_);
  EXPECT_FALSE(finished(Typist::FrontEnd));
  runFrames(6, 60);
  EXPECT_TRUE(finished(Typist::FrontEnd));
}

}  // namespace
}  // namespace flowtest
