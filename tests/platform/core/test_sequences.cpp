// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace tp::test {
namespace {

// Checks single sequences: how long the different waits last, and what stopping, disabling,
// deactivating, destroying or throwing does to them. Stepper offers one coroutine for each kind of
// wait and counts its resumptions in steps, which the tests compare after running a fixed number
// of 60 Hz frames. A body runs up to its first wait inside startSequence; later parts run inside
// engine steps. Time scale is global state that affects scaled and fixed-step waits but not
// realtime ones.
constexpr double kFrame = 1.0 / 60;

/// Counts the steps of its sequences and when they happened.
class Stepper : public Component {
 public:
  std::vector<long long> frames;  // frame of each resumption
  int steps = 0;

  // Each pass begins a new wait after the mark, so a large count gives a sequence that is still
  // running when a test interferes with it.
  Sequence waitThenMark(double seconds, int times = 1) {
    for (int i = 0; i < times; ++i) {
      co_await wait(seconds);
      mark();
    }
  }
  Sequence realtimeThenMark(double seconds) {
    co_await waitRealtime(seconds);
    mark();
  }
  // The condition copies the pointer and reads the flag anew at each check, so the flag must
  // outlive the sequence.
  Sequence untilThenMark(const bool* flag) {
    co_await until([flag] { return *flag; });
    mark();
  }
  Sequence fixedThenMark() {
    co_await nextFixedStep();
    mark();
  }
  Sequence markFirstThenWait() {
    mark();
    co_await nextFrame();
    mark();
  }
  Sequence untilThrows() {
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void.
    co_await until([]() -> bool { throw std::runtime_error("the door is gone"); });
    mark();
  }
  Sequence throwAfterWait() {
    co_await nextFrame();
    throw std::runtime_error("boom");
  }
  void mark() {
    ++steps;
    frames.push_back(Time::frameCount());
  }
};

class Sequences : public ::testing::Test {
 protected:
  Engine engine;
  // Declared after engine so that the engine exists when the object is created.
  Stepper& stepper = GameObject::create("Stepper").addComponent<Stepper>();
};

TEST_F(Sequences, AConditionThatThrowsIsReportedWithTheSequenceNameAndNeverHolds) {
  ScopedLogCapture log;
  stepper.startSequence("openDoor", stepper.untilThrows());
  engine.runFrames(3, kFrame);
  EXPECT_EQ(stepper.steps, 0);
  // Ends the test here if nothing was logged, since the next check reads the first log line for
  // its failure message.
  ASSERT_GE(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("sequence condition openDoor")) << log.sink().lines[0].text;
  EXPECT_TRUE(log.contains("the door is gone"));
}

TEST_F(Sequences, StartRunsTheBodyUpToItsFirstWait) {
  stepper.startSequence(stepper.markFirstThenWait());
  EXPECT_EQ(stepper.steps, 1);
  engine.step(kFrame);
  EXPECT_EQ(stepper.steps, 2);
}

struct WaitCase {
  const char* name;
  double seconds;
  double timeScale;
  int framesRun;
  int expectedSteps;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

// The fixture comes from Sequences, which is already a Test, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class ScaledWaits : public Sequences, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(ScaledWaits, ResumeOnTheFirstFrameWhereEnoughScaledTimeHasPassed) {
  const WaitCase& c = GetParam();
  Time::setTimeScale(c.timeScale);
  stepper.startSequence(stepper.waitThenMark(c.seconds));
  engine.runFrames(c.framesRun, kFrame);
  EXPECT_EQ(stepper.steps, c.expectedSteps);
}

// At 60 Hz, 0.1 s is six frames, so five are too few. At half speed a frame adds 1/120 s, which
// makes it twelve, and eleven are too few. With scale 0 no time adds up, even over 600 frames. A
// zero wait still gives up the current frame. The names become part of the test names, so they
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, ScaledWaits,
                         ::testing::Values(WaitCase{"zeroResumesNextFrame", 0.0, 1, 1, 1},
                                           WaitCase{"zeroNotInTheSameFrame", 0.0, 1, 0, 0},
                                           WaitCase{"tenthNotAfterFiveFrames", 0.1, 1, 5, 0},
                                           WaitCase{"tenthAfterSixFrames", 0.1, 1, 6, 1},
                                           WaitCase{"halfSpeedTakesTwice", 0.1, 0.5, 11, 0},
                                           WaitCase{"halfSpeedAfterTwelve", 0.1, 0.5, 12, 1},
                                           WaitCase{"frozenNeverResumes", 0.1, 0, 600, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sequences, RealtimeWaitsRunWhileTheGameIsFrozen) {
  Time::setTimeScale(0);
  stepper.startSequence(stepper.realtimeThenMark(0.1));
  // Five frames are about 0.083 s, short of the wait; the sixth reaches 0.1 s although the time
  // scale is 0.
  engine.runFrames(5, kFrame);
  EXPECT_EQ(stepper.steps, 0);
  engine.runFrames(1, kFrame);
  EXPECT_EQ(stepper.steps, 1);
}

TEST_F(Sequences, ConditionWaitResumesOnTheFirstFrameItHolds) {
  bool flag = false;
  stepper.startSequence(stepper.untilThenMark(&flag));
  engine.runFrames(3, kFrame);
  EXPECT_EQ(stepper.steps, 0);
  flag = true;
  engine.step(kFrame);
  EXPECT_EQ(stepper.steps, 1);
}

TEST_F(Sequences, FixedStepWaitResumesAfterThePhysicsStepAndNotWhileFrozen) {
  Time::setTimeScale(0);
  stepper.startSequence(stepper.fixedThenMark());
  // With time scale 0 no fixed step is due, however many frames go by.
  engine.runFrames(3, kFrame);
  EXPECT_EQ(stepper.steps, 0);
  Time::setTimeScale(1);
  engine.runFrames(2, kFrame);  // 2/60 s holds at least one 0.02 s step
  EXPECT_EQ(stepper.steps, 1);
}

TEST_F(Sequences, StopByNameStopsEveryRunOfThatNameOnly) {
  stepper.startSequence("blink", stepper.waitThenMark(0.1));
  stepper.startSequence("blink", stepper.waitThenMark(0.1));
  stepper.startSequence("other", stepper.waitThenMark(0.1));
  EXPECT_TRUE(stepper.isSequenceRunning("blink"));
  stepper.stopSequence("blink");
  EXPECT_FALSE(stepper.isSequenceRunning("blink"));
  engine.runSeconds(0.2, kFrame);
  // Both blink runs would have marked within 0.2 s; the single step comes from other.
  EXPECT_EQ(stepper.steps, 1);
}

TEST_F(Sequences, StartingANewSequenceNeverStopsAnother) {
  stepper.startSequence("a", stepper.waitThenMark(0.05));
  stepper.startSequence("a", stepper.waitThenMark(0.05));
  engine.runSeconds(0.1, kFrame);
  // Two runs under one name both get past their three-frame wait, so the second start did not
  // replace the first.
  EXPECT_EQ(stepper.steps, 2);
}

TEST_F(Sequences, DeactivatingTheOwnerStopsItsSequencesButDisablingDoesNot) {
  // A hundred waits of 0.05 s last five seconds, far longer than this test runs, so the sequence
  // can end only by being stopped.
  stepper.startSequence("a", stepper.waitThenMark(0.05, 100));
  stepper.setEnabled(false);
  engine.runSeconds(0.1, kFrame);
  EXPECT_GE(stepper.steps, 1);
  int before = stepper.steps;
  stepper.gameObject().setActive(false);
  // Active again before the next frame: the sequence must stay ended even though its owner can
  // run.
  stepper.gameObject().setActive(true);
  engine.runSeconds(0.2, kFrame);
  EXPECT_EQ(stepper.steps, before);
  EXPECT_FALSE(stepper.isSequenceRunning("a"));
}

TEST_F(Sequences, DestroyingTheOwnerEndsItsSequences) {
  stepper.startSequence("a", stepper.waitThenMark(0.05, 100));
  GameObject::destroy(stepper.gameObject());
  engine.runSeconds(0.2, kFrame);
  EXPECT_EQ(engine.sequences().runningCount(), 0);
}

TEST_F(Sequences, AThrowingSequenceEndsWithOneErrorLineAndOthersGoOn) {
  ScopedLogCapture log;
  stepper.startSequence("bad", stepper.throwAfterWait());
  stepper.startSequence("good", stepper.waitThenMark(0.05));
  engine.runSeconds(0.1, kFrame);
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("Stepper/"));
  EXPECT_TRUE(log.contains("sequence bad: boom"));
  EXPECT_EQ(stepper.steps, 1);
  EXPECT_FALSE(stepper.isSequenceRunning("bad"));
}

/// Stops its own named sequence from inside that sequence's step.
class SelfStopper : public Component {
 public:
  int after = 0;
  // The stop arrives while the body is executing, so it takes effect at the next wait. In frame 1
  // the loop resumes, stops itself, raises after to 1 and suspends; frames 2 to 5 no longer resume
  // it.
  Sequence loop() {
    for (;;) {
      co_await nextFrame();
      stopSequence("loop");
      ++after;  // the current step still finishes
    }
  }
};

TEST_F(Sequences, ASequenceMayStopItselfByName) {
  auto& s = GameObject::create("Self").addComponent<SelfStopper>();
  s.startSequence("loop", s.loop());
  engine.runFrames(5, kFrame);
  EXPECT_EQ(s.after, 1);
  EXPECT_FALSE(s.isSequenceRunning("loop"));
}

}  // namespace
}  // namespace tp::test
