// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "app/sim_options.h"
#include "app/sim_script.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace tp::app {
namespace {

// Checks the sim's command line and its scripts inside the test process. Option lists go to
// parseSimOptions, which gives back a result that tests false on a refusal and leaves the reason
// in error; JSON goes to SimScript::parse, which throws instead. A parsed script is asked by frame
// and time for the events that are due, and the touch test applies those to a live engine. Two
// tables pair refused input with a part of the message it must cause, and the last tests cover how
// values compare and which log lines the watch counts.
TEST(SimOptions, ReadEveryOption) {
  std::string error;
  auto o = parseSimOptions({"--scene", "MainMenu", "--level", "3", "--data-dir", "/tmp/x", "--frames", "120", "--fps",
                            "30", "--seed", "9", "--script", "s.json", "--log", "quiet", "--offline", "--strict",
                            "--debug-enemy"},
                           error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->scene, "MainMenu");
  EXPECT_EQ(o->level, 3);
  EXPECT_EQ(o->dataDir->string(), "/tmp/x");
  EXPECT_EQ(o->frames, 120);
  EXPECT_EQ(o->fps, 30);
  EXPECT_EQ(o->seed, 9u);
  EXPECT_EQ(o->script->string(), "s.json");
  EXPECT_EQ(o->log, "quiet");
  EXPECT_TRUE(o->offline);
  EXPECT_TRUE(o->debugEnemy);
  // The result is used without a check, so an empty argument list has to parse; the flag is off
  // unless asked for.
  EXPECT_FALSE(parseSimOptions({}, error)->debugEnemy);
  EXPECT_TRUE(o->strict);
}

// One refused command line. The name becomes part of the test's name, so it must be unique in its
// table and made of letters, digits or underscores; message need only be a part of the error.
struct BadArgs {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside the type. A failing
// row then prints its name and not the bytes of the struct.
void PrintTo(const BadArgs& c, std::ostream* os) { *os << c.name; }

class SimOptionErrors : public ::testing::TestWithParam<BadArgs> {};

TEST_P(SimOptionErrors, AreRefusedWithAClearMessage) {
  std::string error;
  EXPECT_FALSE(parseSimOptions(GetParam().args, error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// The limit of a day, 86400 seconds, holds for frames as well: 90000 frames at 1 fps would last
// 90000 seconds, 3600 too many. Neither number is refused for its own sake there, only the two
// together. Level 10 is the first one past the range.
INSTANTIATE_TEST_SUITE_P(Table, SimOptionErrors,
                         ::testing::Values(BadArgs{"unknown", {"--fast"}, "unknown option '--fast'"},
                                           BadArgs{"missingValue", {"--scene"}, "--scene needs a value"},
                                           BadArgs{"levelTooHigh", {"--level", "10"}, "from 0 to 9"},
                                           BadArgs{"levelNotNumber", {"--level", "two"}, "from 0 to 9"},
                                           BadArgs{"negativeSeconds", {"--seconds", "-1"}, "--seconds"},
                                           BadArgs{"zeroFps", {"--fps", "0"}, "--fps"},
                                           BadArgs{"fractionalFrames", {"--frames", "1.5"}, "--frames"},
                                           BadArgs{"secondsPastADay", {"--seconds", "1e300"}, "at most a day"},
                                           BadArgs{"secondsThatNeverEnd", {"--seconds", "1e17"}, "(86400)"},
                                           BadArgs{"framesPastADay", {"--frames", "100000000000"}, "--frames"},
                                           BadArgs{"framesPastADayAtThisRate", {"--fps", "1", "--frames", "90000"},
                                                   "more than a day"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimScript, EventsRunOnceWhenDueInWrittenOrder) {
  auto script = SimScript::parse(nlohmann::json::parse(R"({"events": [
    {"at": 0.5, "click": "/Canvas/Play"},
    {"frame": 3, "key": "Escape"},
    {"at": 0.5, "axis": "Horizontal", "value": 1},
    {"at": 1, "call": "/GM", "component": "GameManager", "op": "Pause"}]})"));
  // Frame 1 at 0.1 s comes before both frame 3 and 0.5 s, so nothing is due. An event is measured
  // by the unit it was written in, frame or seconds.
  EXPECT_EQ(script.due(1, 0.1).size(), 0u);
  auto atThree = script.due(3, 0.2);
  ASSERT_EQ(atThree.size(), 1u);
  EXPECT_EQ(atThree[0]->kind, SimEvent::Kind::Key);
  // The click and the axis share the time 0.5 and come out in script order, though the key event
  // stands between them in the text.
  auto half = script.due(30, 0.5);
  ASSERT_EQ(half.size(), 2u);
  EXPECT_EQ(half[0]->kind, SimEvent::Kind::Click);
  EXPECT_EQ(half[1]->kind, SimEvent::Kind::Axis);
  // Time has passed 0.5, but an event that was handed out once is not given again.
  EXPECT_TRUE(script.due(31, 0.51).empty());
  EXPECT_EQ(script.due(60, 1.0).size(), 1u);
}

TEST(SimScript, TouchesReachTheInputAsFingersOfTheirOwn) {
  Engine engine;
  auto script = SimScript::parse(nlohmann::json::parse(R"({"events": [
    {"frame": 1, "touch": "down", "finger": 4, "x": 100, "y": 100},
    {"frame": 1, "touch": "down", "finger": 9, "x": 900, "y": 300},
    {"frame": 2, "touch": "move", "finger": 9, "x": 950, "y": 310},
    {"frame": 3, "touch": "up", "finger": 9}]})"));
  // Applies the frame's events and then steps the engine once, so the checks after play(2) read
  // the state of frame 2. Dividing by 60.0 keeps the fraction; a whole-number division would give
  // 0 for these frames.
  auto play = [&](long long frame) {
    for (const SimEvent* e : script.due(frame, frame / 60.0)) EXPECT_TRUE(applySimEvent(*e)) << e->describe();
    engine.step(1.0 / 60);
  };
  play(1);
  play(2);
  ASSERT_EQ(Input::touchCount(), 2);
  // Finger 4 went down first and has index 0, so finger 9 has index 1. It moved from (900, 300) to
  // (950, 310), a delta of (50, 10).
  EXPECT_EQ(Input::getTouch(1).fingerId, 9);
  EXPECT_EQ(Input::getTouch(1).deltaPosition, glm::vec2(50, 10));
  EXPECT_EQ(Input::mousePosition(), glm::vec3(100, 100, 0)) << "the first finger is the pointer";
  play(3);
  // In the frame of its lift a finger is still in the list, marked as ended.
  EXPECT_EQ(Input::getTouch(1).phase, Touch::Phase::Ended);
  EXPECT_EQ(Input::getTouch(1).position, glm::vec2(950, 310)) << "a lift without a point stays put";
}

// One script that parse must refuse. The text is well-formed JSON, so the fault lies in what it
// says, and message is a part of the exception's text.
struct BadScript {
  const char* name;
  const char* text;
  const char* message;
};

void PrintTo(const BadScript& c, std::ostream* os) { *os << c.name; }

class SimScriptErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(SimScriptErrors, NameTheEventAtFault) {
  std::string message;
  // A script that is accepted leaves message empty, so the search below fails and no separate
  // check for the throw is needed.
  try {
    SimScript::parse(nlohmann::json::parse(GetParam().text));
  } catch (const std::exception& e) {
    message = e.what();
  }
  EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
}

// Events and steps are counted from 0: in [0.016, -1] the bad one is step 1. Where a field is
// missing, the message names it in its JSON quotes.
INSTANTIATE_TEST_SUITE_P(
    Table, SimScriptErrors,
    ::testing::Values(BadScript{"notAScript", R"([])", "a script is"},
                      BadScript{"noTime", R"({"events": [{"click": "/A"}]})", "event 0"},
                      BadScript{"badPointer", R"({"events": [{"at": 1, "pointer": "hover", "x": 1, "y": 1}]})",
                                "down, move or up"},
                      BadScript{"pointerWithoutWhere", R"({"events": [{"at": 1, "pointer": "down"}]})", "\"x\" and \"y\""},
                      BadScript{"axisWithoutValue", R"({"events": [{"at": 1, "axis": "Vertical"}]})", "numeric \"value\""},
                      BadScript{"callWithoutOp", R"({"events": [{"at": 1, "call": "/A", "component": "B"}]})", "\"op\""},
                      BadScript{"unknownKind", R"({"events": [{"at": 0, "shake": true}]})", "needs one of"},
                      BadScript{"atPastADay", R"({"events": [{"at": 1e300, "click": "/A"}]})", "at most a day"},
                      BadScript{"framePastADay", R"({"events": [{"frame": 999999999999, "click": "/A"}]})", "at most a day"},
                      BadScript{"unknownFact", R"({"events": [{"at": 0, "expect": {"fact": "mood", "is": 1}}]})",
                                "not a fact the sim knows"},
                      BadScript{"expectWithoutValue", R"({"events": [{"at": 0, "expect": {"fact": "timeScale"}}]})",
                                "\"is\""},
                      BadScript{"fieldWithoutComponent",
                                R"({"events": [{"at": 0, "print": {"fact": "field", "object": "/A", "field": "x"}}]})",
                                "\"component\""},
                      BadScript{"settingWithoutKey", R"({"events": [{"at": 0, "print": {"fact": "setting"}}]})", "\"key\""},
                      BadScript{"badStep", R"({"events": [], "steps": [0.016, -1]})", "step 1"},
                      BadScript{"touchWithoutFinger", R"({"events": [{"at": 1, "touch": "down", "x": 1, "y": 1}]})",
                                "integer \"finger\""},
                      BadScript{"touchWithoutWhere", R"({"events": [{"at": 1, "touch": "move", "finger": 1}]})",
                                "a touch event needs"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimScript, AnEventAtFaultIsEchoedCutShort) {
  // The bad event carries a million characters, yet the message must stay under 300 and still say
  // what is wrong, so one event cannot flood the log.
  nlohmann::json event = {{"at", 1}, {"shake", std::string(1'000'000, 'x')}};
  try {
    SimScript::parse({{"events", {event}}});
    FAIL() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_LT(std::string(e.what()).size(), 300u);
    EXPECT_NE(std::string(e.what()).find("needs one of"), std::string::npos) << e.what();
  }
}

TEST(SimScript, ExpectAndPrintEventsReadTheirFact) {
  auto script = SimScript::parse(nlohmann::json::parse(R"({"events": [
    {"at": 1, "expect": {"fact": "field", "object": "/Speaker", "component": "AudioSource", "field": "volume", "is": 0.5}},
    {"at": 1, "print": {"fact": "logged", "text": "level done"}},
    {"at": 1, "expect": {"fact": "analytics", "event": "MainMenu", "is": true}}]})"));
  const auto& e = script.events();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].kind, SimEvent::Kind::Expect);
  EXPECT_EQ(e[0].fact.kind, SimFact::Kind::Field);
  EXPECT_EQ(e[0].fact.object, "/Speaker");
  EXPECT_EQ(e[0].fact.component, "AudioSource");
  // The "field" key of the JSON is kept as the fact's name.
  EXPECT_EQ(e[0].fact.name, "volume");
  EXPECT_EQ(e[0].expected, 0.5);
  EXPECT_EQ(e[1].kind, SimEvent::Kind::Print);
  EXPECT_EQ(e[2].fact.kind, SimFact::Kind::Analytics);
  // Only the text of the "logged" fact is gathered for watching; the field and the analytics event
  // add nothing.
  EXPECT_EQ(script.watchedTexts(), std::vector<std::string>{"level done"});
}

TEST(SimScript, ValuesCompareNumbersWithinFloatPrecision) {
  // 0.1f widened to double is about 0.1000000015, so an exact comparison would tell the two apart.
  // The margin is narrow, as 3 and 3.01 differ, and it reaches numbers inside arrays. A boolean is
  // not a number: 1 does not equal true.
  EXPECT_TRUE(sameValue(nlohmann::json(0.1f), nlohmann::json(0.1)));
  EXPECT_TRUE(sameValue(nlohmann::json(3), nlohmann::json(3.0)));
  EXPECT_FALSE(sameValue(nlohmann::json(3), nlohmann::json(3.01)));
  EXPECT_FALSE(sameValue(nlohmann::json(1), nlohmann::json(true)));
  EXPECT_TRUE(sameValue(nlohmann::json::parse("[1, 0.5]"), nlohmann::json::parse("[1.0, 0.5000001]")));
  EXPECT_FALSE(sameValue(nlohmann::json("a"), nlohmann::json("b")));
}

TEST(SimScript, TheLogWatchIgnoresTheSimsOwnLines) {
  LogWatch watch({"door opened", "never"});
  // The sim's own line quotes the text it looks for. If it counted, an expectation could make
  // itself true just by being logged.
  watch.write({LogLevel::Info, "sim: expect logged \"never\""});
  watch.write({LogLevel::Info, "the door opened at last"});
  EXPECT_TRUE(watch.seen("door opened"));
  EXPECT_FALSE(watch.seen("never"));
}

}  // namespace
}  // namespace tp::app
