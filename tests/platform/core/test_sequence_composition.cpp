// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/reflect/registry.h"

namespace tp::test {
namespace {

// Checks how sequences behave when one awaits another: timing, order of unwinding, stopping,
// exceptions and lookup by name. Composer holds small parent and child coroutines whose marks
// carry the frame number, so a test compares one list of strings to see both order and timing.
// Starting a sequence runs it up to its first wait, in frame 0, and engine steps at 60 Hz resume
// it from there. The childrenAlive counter shows whether the coroutine frames were really freed.
constexpr double kFrame = 1.0 / 60;

/// Counts how many of its child bodies are alive, to see children freed.
struct Alive {
  int* count;
  explicit Alive(int* c) : count(c) { ++*count; }
  ~Alive() { --*count; }
};

/// Sequences built of smaller ones; records the frame of each mark.
class Composer : public Component {
 public:
  std::vector<std::string> marks;
  int childrenAlive = 0;

  void mark(const std::string& what) { marks.push_back(what + "@" + std::to_string(Time::frameCount())); }

  // The Alive guard lives in the coroutine frame, so the count drops when the body finishes and
  // also when a suspended frame is destroyed. The string is taken by value so that the frame owns
  // its copy across the wait.
  Sequence waitThen(double seconds, std::string what) {
    Alive alive(&childrenAlive);
    co_await wait(seconds);
    mark(what);
  }
  Sequence parentOf(double childSeconds) {
    mark("parent");
    co_await waitThen(childSeconds, "child");
    mark("parentAgain");
    co_await wait(0.1);
    mark("parentDone");
  }
  // Recurses down to depth 3 before anything waits, so the three in marks share one frame. On the
  // way back each level waits one frame of its own after its child has ended.
  Sequence level(int depth) {
    Alive alive(&childrenAlive);
    mark("in" + std::to_string(depth));
    if (depth < 3) co_await level(depth + 1);
    co_await nextFrame();
    mark("out" + std::to_string(depth));
  }
  Sequence instantChild() {
    mark("instant");
    co_return;
  }
  // The first wait moves the parent into frame 1, so the test can tell whether awaiting a child
  // that has no wait costs an extra frame.
  Sequence parentOfInstant() {
    co_await nextFrame();
    co_await instantChild();
    mark("after");
  }
  Sequence throwingChild() {
    co_await nextFrame();
    throw std::runtime_error("child broke");
  }
  Sequence parentOfThrowing() {
    co_await throwingChild();
    mark("unreachable");
  }
  Sequence step() {
    co_await wait(0.05);
    mark("step");
  }
  Sequence parentOfNamed(std::string name) {
    // Looks the sequence up by the name given in bind, not by the C++ method name.
    co_await runNamed(name);
    mark("afterNamed");
  }
  static void bind(Binder<Composer>& b) { b.sequence("step", &Composer::step); }
};
TP_REGISTER_COMPONENT(Composer);

class SequenceComposition : public ::testing::Test {
 protected:
  Engine engine;
  // Must stay below engine: members are initialised in declaration order, and this one creates its
  // object while the engine already exists.
  Composer& c = GameObject::create("Composer").addComponent<Composer>();
};

TEST_F(SequenceComposition, AChildsWaitsAddToTheParentsTime) {
  c.startSequence("p", c.parentOf(0.1));
  engine.runSeconds(0.5, kFrame);
  // 0.1 s is six frames at 60 Hz: child at 6, the parent's own 0.1 s at 12.
  EXPECT_EQ(c.marks, (std::vector<std::string>{"parent@0", "child@6", "parentAgain@6", "parentDone@12"}));
  EXPECT_FALSE(c.isSequenceRunning("p"));
}

TEST_F(SequenceComposition, NestingThreeDeepUnwindsInnermostFirst) {
  c.startSequence("deep", c.level(1));
  EXPECT_EQ(c.childrenAlive, 3);
  engine.runFrames(5, kFrame);
  EXPECT_EQ(c.marks, (std::vector<std::string>{"in1@0", "in2@0", "in3@0", "out3@1", "out2@2", "out1@3"}));
  EXPECT_EQ(c.childrenAlive, 0);
}

TEST_F(SequenceComposition, AChildFinishingInItsFrameContinuesTheParentInThatFrame) {
  c.startSequence(c.parentOfInstant());
  engine.step(kFrame);
  EXPECT_EQ(c.marks, (std::vector<std::string>{"instant@1", "after@1"}));
}

TEST_F(SequenceComposition, StoppingTheParentStopsAndFreesTheChild) {
  c.startSequence("p", c.parentOf(1.0));
  engine.runFrames(3, kFrame);
  EXPECT_EQ(c.childrenAlive, 1);
  c.stopSequence("p");
  // Two seconds outlast the child's one second wait, so a child that was still running would leave
  // a mark.
  engine.runSeconds(2.0, kFrame);
  EXPECT_EQ(c.marks, (std::vector<std::string>{"parent@0"}));
  EXPECT_EQ(c.childrenAlive, 0);
  EXPECT_EQ(engine.sequences().runningCount(), 0);
}

TEST_F(SequenceComposition, DeactivatingTheObjectEndsParentAndChild) {
  c.startSequence("p", c.parentOf(1.0));
  engine.runFrames(3, kFrame);
  c.gameObject().setActive(false);
  // Activating the object again must not revive what the deactivation ended.
  c.gameObject().setActive(true);
  engine.runSeconds(2.0, kFrame);
  EXPECT_EQ(c.marks, (std::vector<std::string>{"parent@0"}));
  EXPECT_EQ(c.childrenAlive, 0);
  EXPECT_FALSE(c.isSequenceRunning("p"));
}

TEST_F(SequenceComposition, AThrowingChildLogsOneLineAndEndsTheParent) {
  ScopedLogCapture log;
  c.startSequence("p", c.parentOfThrowing());
  engine.runFrames(3, kFrame);
  // The exception passes through child and parent but is logged once, under the name the parent
  // was started with.
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("Composer/"));
  EXPECT_TRUE(log.contains("sequence p: child broke"));
  EXPECT_TRUE(c.marks.empty());
  EXPECT_FALSE(c.isSequenceRunning("p"));
}

TEST_F(SequenceComposition, ANamedSequenceOfTheComponentCanBeAwaited) {
  c.startSequence("p", c.parentOfNamed("step"));
  engine.runSeconds(0.2, kFrame);
  // 0.05 s is three frames at 60 Hz, and the parent goes on in the frame where the named child
  // ends.
  EXPECT_EQ(c.marks, (std::vector<std::string>{"step@3", "afterNamed@3"}));
}

TEST_F(SequenceComposition, AwaitingAnUnknownNamedSequenceEndsTheParentWithOneLine) {
  ScopedLogCapture log;
  c.startSequence("p", c.parentOfNamed("nothing"));
  engine.runFrames(2, kFrame);
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("no sequence named 'nothing'"));
  EXPECT_TRUE(c.marks.empty());
  EXPECT_FALSE(c.isSequenceRunning("p"));
}

}  // namespace
}  // namespace tp::test
