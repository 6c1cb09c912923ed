// SPDX-License-Identifier: MIT
// Runs the real `trespass sim` binary.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// Starts the real binary and judges it by its exit status and its combined output. The fixture
// writes three small scenes into a temporary folder; a test adds a script with writeScript(),
// sim() runs the binary on a settings folder of its own and gives back a SimRun, and TearDown
// removes the lot. Two derived fixtures run tables of refused starts and of failed expectations
// through the same path. The tests tell causes apart by status: 2 for options, 3 for the scene, 4
// for the script and 5 for an expectation that did not hold.
struct SimRun {
  int status;
  std::string out;
};

class SimProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    binary = TP_TRESPASS_BINARY;
    // The process id separates test processes that run at once. Within one process the tests
    // follow one another, each starting after the last one's folder is gone.
    root = fs::temp_directory_path() / ("tp_sim_" + std::to_string(::getpid()));
    fs::create_directories(root / "assets" / "scenes");
    std::ofstream(root / "assets" / "scenes" / "Tiny.json")
        << R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource"}]}]})";
    // A speaker beside a component type that does not exist.
    std::ofstream(root / "assets" / "scenes" / "Broken.json")
        << R"({"objects": [{"name": "Speaker", "components": [{"type": "Nope"}, {"type": "AudioSource"}]}]})";
    // A button in the middle of the screen whose click plays a clip that is
    // not there, which the log reports once per name.
    std::ofstream(root / "assets" / "scenes" / "Menu.json") << R"({"objects": [
      {"id": "speaker", "name": "Speaker", "components": [{"type": "AudioSource"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"}], "children": [
        {"name": "Play", "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 100]},
          {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "speaker", "component": "AudioSource", "op": "playOneShot",
                                          "arg": "CLIP"}]}]}]}]})";
  }
  void TearDown() override { fs::remove_all(root); }

  /// Runs the sim with a fresh settings folder; its path reads DATA in the output.
  /// The assets are the test's own unless `assets` names a folder.
  SimRun sim(const std::string& args, fs::path assets = {}) {
    // The counter gives each call its own folder, so a setting saved by one run is not there for
    // the next, even within one test.
    fs::path data = root / ("data" + std::to_string(runs++));
    if (assets.empty()) assets = root / "assets";
    // TP_ASSETS is set for this command alone and leaves the test's own environment as it was. The
    // args go in as they are, so a caller quotes any path that needs it.
    std::string cmd = "TP_ASSETS='" + assets.string() + "' '" + binary + "' sim --data-dir '" +
                      data.string() + "' " + args + " 2>&1";
    // If the shell cannot be started, this comes back as it stands, and -1 matches no status the
    // tests expect.
    SimRun r{-1, {}};
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // The output has been read to its end by now; waiting earlier could hang on a child whose pipe
    // is full.
    int raw = ::pclose(p);
    // Without a normal exit there is no code to read, so a crash reads as -1 and not as one of the
    // sim's own statuses.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // Each search starts again from the front. It comes to an end because DATA does not itself
    // contain the path it replaces.
    for (size_t at; (at = r.out.find(data.string())) != std::string::npos;) r.out.replace(at, data.string().size(), "DATA");
    return r;
  }
  // There is one file name for all scripts, so a second call overwrites the first: run the sim
  // before writing the next. The stream is a temporary that closes at the end of its statement, so
  // the text is written out before the path is returned.
  std::string writeScript(const std::string& text) {
    fs::path p = root / "script.json";
    std::ofstream(p) << text;
    return p.string();
  }

  std::string binary;
  fs::path root;
  int runs = 0;
};

TEST_F(SimProcess, ACompletedRunExitsZeroWithFrameAndTimeOnEveryLine) {
  std::string script = writeScript(
      R"({"events": [{"frame": 5, "call": "/Speaker", "component": "AudioSource", "op": "stop"}]})");
  SimRun r = sim("--scene Tiny --frames 10 --script '" + script + "'");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("] sim: call /Speaker AudioSource stop"), std::string::npos) << r.out;
  // Ten frames at 60 a second take 10 / 60 = 0.167 s; the bracket holds the frame and then the
  // time.
  EXPECT_NE(r.out.find("[10 0.167] sim: ran 10 frames, scene 'Tiny'"), std::string::npos) << r.out;
}

/// Scripted inputs reach the button: the clip name shows which input clicked.
TEST_F(SimProcess, ScriptedClicksAndPointerPressesReachTheButton) {
  // The rows click by path, press by path, and press at a point on the button. The last presses at
  // (20, 20), away from the button in the middle, and must not click.
  struct Case {
    const char* events;
    bool clicks;
  } cases[] = {
      {R"({"frame": 2, "click": "/Canvas/Play"})", true},
      {R"({"frame": 2, "pointer": "down", "object": "/Canvas/Play"}, {"frame": 3, "pointer": "up"})", true},
      {R"({"frame": 2, "pointer": "down", "x": 640, "y": 360}, {"frame": 3, "pointer": "up"})", true},
      {R"({"frame": 2, "pointer": "down", "x": 20, "y": 20}, {"frame": 3, "pointer": "up"})", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string clip = "clip" + std::to_string(n++);
    std::string scene = (root / "assets" / "scenes" / "Menu.json").string();
    std::ifstream in(scene);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Only the copy read from Menu.json is changed and it is saved as Menu2.json, so the next case
    // still finds CLIP to replace. The 4 is the length of that word.
    text.replace(text.find("CLIP"), 4, clip);
    std::ofstream(root / "assets" / "scenes" / "Menu2.json") << text;
    std::string script = writeScript(std::string(R"({"events": [)") + c.events + "]}");
    SimRun r = sim("--scene Menu2 --frames 6 --script '" + script + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    // Compared both ways: the name must be there when the case clicks and absent when it does not.
    EXPECT_EQ(r.out.find(clip) != std::string::npos, c.clicks) << c.events << "\n" << r.out;
  }
}

// One start that must fail. If args holds the word SCRIPT, the test puts the path of a script it
// has written in its place; message is a part of the output.
struct Failure {
  const char* name;
  const char* args;
  int status;
  const char* message;
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

// SimProcess already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base and make its members ambiguous.
class SimProcessFailures : public SimProcess, public ::testing::WithParamInterface<Failure> {};

TEST_P(SimProcessFailures, ExitNonZeroWithAClearMessage) {
  std::string args = GetParam().args;
  // The table is built before the temporary folder is known, so the path is filled in here. The
  // script's one event has a time but nothing to do, which makes it event 0 at fault.
  if (args.find("SCRIPT") != std::string::npos)
    args.replace(args.find("SCRIPT"), 6, writeScript(R"({"events": [{"at": 1}]})"));
  SimRun r = sim(args);
  EXPECT_EQ(r.status, GetParam().status) << r.out;
  EXPECT_NE(r.out.find(GetParam().message), std::string::npos) << r.out;
}

// Broken stops the run here because of --strict; a later test runs it without and gets 0. A name
// that climbs out with ../ is reported as refused, apart from one that cannot be loaded.
INSTANTIATE_TEST_SUITE_P(
    Table, SimProcessFailures,
    ::testing::Values(Failure{"badOption", "--speed 2", 2, "unknown option '--speed'"},
                      Failure{"missingScene", "--scene Nowhere --frames 1", 3, "scene 'Nowhere' cannot be loaded"},
                      Failure{"refusedScene", "--scene ../Tiny --frames 1", 3, "is refused"},
                      Failure{"strictContentError", "--scene Broken --frames 1 --strict", 3,
                              "scenes/Broken.json: object 'Speaker', component Nope: unknown component type 'Nope'"},
                      Failure{"strictContentErrorMessage", "--scene Broken --frames 1 --strict", 3,
                              "--strict refuses any content error"},
                      Failure{"badScript", "--scene Tiny --script SCRIPT", 4, "script event 0"},
                      Failure{"missingScript", "--scene Tiny --script /nonexistent.json", 4,
                              "cannot open script /nonexistent.json: No such file or directory"},
                      Failure{"scriptIsAFolder", "--scene Tiny --script /tmp", 4, "script /tmp: it is a folder"},
                      Failure{"secondsPastADay", "--scene Tiny --seconds 1e300", 2, "at most a day"},
                      Failure{"logInAMissingFolder", "--scene Tiny --log /nonexistent/dir/log.txt", 2,
                              "No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

// The script's file is named in every error about its content, and deep nesting is refused
// without a crash.
TEST_F(SimProcess, ABadScriptFileIsNamedInItsError) {
  // Arrays nested 50000 deep. Code that calls itself once per level could run out of stack on
  // them, and the process would then end without status 4.
  const std::string nested = std::string(50'000, '[') + std::string(50'000, ']');
  // The three texts fail in different places: 1e999 is too large for a double, the second hides
  // the nesting in a call's argument, and the third puts it where an event belongs.
  for (const std::string& text : {std::string(R"({"events": [{"at": 1e999, "click": "/A"}]})"),
                                  R"({"events": [{"at": 1, "call": "/A", "component": "B", "op": "C", "arg": )" + nested + "}]}",
                                  R"({"events": [)" + nested + "]}"}) {
    std::string script = writeScript(text);
    SimRun r = sim("--scene Tiny --frames 1 --script '" + script + "'");
    EXPECT_EQ(r.status, 4) << r.out.substr(0, 500);
    EXPECT_NE(r.out.find("script " + script), std::string::npos) << r.out.substr(0, 500);
    // Two of the scripts are over 100000 characters long, so this bound shows that their content
    // is not echoed whole.
    EXPECT_LT(r.out.size(), 1000u);
  }
}

TEST_F(SimProcess, ExpectationsThatHoldExitZeroAndPrintsLogTheFact) {
  // The setting Activity reads 3 because the run below is given --level 3, and a key that was
  // never set equals null. The events fall on frame 2 of 3, so they come due before the run ends.
  std::string script = writeScript(R"({"events": [
    {"frame": 2, "print": {"fact": "setting", "key": "Activity"}},
    {"frame": 2, "expect": {"fact": "active", "object": "/Speaker", "is": true}},
    {"frame": 2, "expect": {"fact": "field", "object": "/Speaker", "component": "AudioSource", "field": "volume", "is": 1}},
    {"frame": 2, "expect": {"fact": "setting", "key": "Activity", "is": 3}},
    {"frame": 2, "expect": {"fact": "setting", "key": "Missing", "is": null}},
    {"frame": 2, "expect": {"fact": "timeScale", "is": 1}},
    {"frame": 2, "expect": {"fact": "analytics", "event": "MainMenu", "is": false}},
    {"frame": 2, "expect": {"fact": "logged", "text": "analytics initialised", "is": true}},
    {"frame": 2, "expect": {"fact": "logged", "text": "a line nobody writes", "is": false}}]})");
  SimRun r = sim("--scene Tiny --level 3 --frames 3 --script '" + script + "'");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("sim: print setting \"Activity\" = 3"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("expectation failed"), std::string::npos) << r.out;
}

// One expectation that must fail. The fact is the JSON object that goes under "expect", with the
// wanted value in "is"; line is a part of what the log must then say.
struct FailedFact {
  const char* name;
  const char* fact;
  const char* line;
};

void PrintTo(const FailedFact& f, std::ostream* os) { *os << f.name; }

class SimProcessFailedExpectations : public SimProcess, public ::testing::WithParamInterface<FailedFact> {};

TEST_P(SimProcessFailedExpectations, LogTheFactExpectedAndActualAndExitFiveAtTheEnd) {
  std::string script = writeScript(std::string(R"({"events": [{"frame": 2, "expect": )") + GetParam().fact + "}]}");
  SimRun r = sim("--scene Tiny --level 3 --frames 5 --script '" + script + "'");
  EXPECT_EQ(r.status, 5) << r.out;
  EXPECT_NE(r.out.find(GetParam().line), std::string::npos) << r.out;
  // A failed expectation does not stop the run: it fails at frame 2, the remaining frames up to 5
  // still run, and the status is given at the end.
  EXPECT_NE(r.out.find("sim: ran 5 frames"), std::string::npos) << "the run stopped early\n" << r.out;
}

// The run has --level 3, so expecting 4 for Activity fails with an actual value of 3. For a
// missing object or field the actual part says what is missing, so that it is not mistaken for a
// value of false.
INSTANTIATE_TEST_SUITE_P(
    Table, SimProcessFailedExpectations,
    ::testing::Values(
        FailedFact{"setting", R"({"fact": "setting", "key": "Activity", "is": 4})",
                   "expectation failed: setting \"Activity\": expected 4, actual 3"},
        FailedFact{"field", R"({"fact": "field", "object": "/Speaker", "component": "AudioSource", "field": "loop", "is": true})",
                   "expectation failed: field /Speaker AudioSource \"loop\": expected true, actual false"},
        FailedFact{"missingObject", R"({"fact": "active", "object": "/Nobody", "is": true})",
                   "expectation failed: active /Nobody: expected true, actual no object at /Nobody"},
        FailedFact{"missingField", R"({"fact": "field", "object": "/Speaker", "component": "AudioSource", "field": "pitch", "is": 1})",
                   "actual AudioSource has no field pitch"},
        FailedFact{"analytics", R"({"fact": "analytics", "event": "MainMenu", "is": true})",
                   "expectation failed: analytics \"MainMenu\": expected true, actual false"},
        FailedFact{"logged", R"({"fact": "logged", "text": "a line nobody writes", "is": true})",
                   "expected true, actual false"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimProcess, ControlCharactersInScriptedTextCannotCutOrForgeALogLine) {
  // The raw string leaves the escapes to the JSON parser, so the argument holds a real zero byte
  // and a real line feed. Printed as they are, the zero could cut the line and the feed would
  // start a new one that looks like an error. The log must show them as \x00 and \x0a.
  std::string script = writeScript(R"({"events": [
    {"frame": 1, "call": "/Speaker", "component": "AudioSource", "op": "playOneShot", "arg": "a\u0000b\nerror: forged"}]})");
  SimRun r = sim("--scene Tiny --frames 2 --script '" + script + "'");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("\nerror: forged"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("a\\x00b\\x0aerror: forged"), std::string::npos) << r.out;
}

/// The shipped level, the owner let go and sent to an alarm: each change of
/// its state is one line, and only with --debug-enemy.
TEST_F(SimProcess, DebugEnemyLogsEveryStateChangeWithItsFrameAndReason) {
  // HideLevelTask at one second comes first, as it is what lets the owner go; the alarm follows at
  // two. The run of 12 seconds leaves him ten to reach it.
  std::string script = writeScript(R"({"events": [
    {"at": 1, "call": "/GameManager", "component": "GameManager", "op": "HideLevelTask"},
    {"at": 2, "call": "/Drevvy", "component": "EnemySightNew", "op": "SetAlarm", "arg": "/PelkorPositions/Level4/Point3"}]})");
  auto run = [&](const std::string& extra) {
    // The tests run in the source folder: its assets are the shipped ones.
    return sim("--scene GamePlayScene --level 3 --seconds 12 --script '" + script + "' " + extra,
               fs::current_path() / "assets");
  };
  SimRun plain = run("");
  SimRun debug = run("--debug-enemy");
  EXPECT_EQ(debug.status, 0) << debug.out;
  // The same script without the option must leave no such line, so the lines come from the option
  // and not from the alarm.
  EXPECT_EQ(plain.out.find("enemy: frame"), std::string::npos) << plain.out;
  // Two seconds at 60 frames a second is frame 120, and the pattern allows 100 to 199. The arrival
  // depends on how long he walks, so the next pattern takes any frame number.
  const std::regex trapped(R"(\] enemy: frame 1[0-9]{2}: PATROL -> Trapped \(the alarm is on\)\n)");
  const std::regex arrived(R"(\] enemy: frame [0-9]+: Trapped -> INVESTIGATE \(reached the alarm\)\n)");
  EXPECT_TRUE(std::regex_search(debug.out, trapped)) << debug.out;
  EXPECT_TRUE(std::regex_search(debug.out, arrived)) << debug.out;
}

TEST_F(SimProcess, AContentErrorIsOneLineAndTheRestOfTheSceneRuns) {
  SimRun r = sim("--scene Broken --frames 2");
  EXPECT_EQ(r.status, 0) << r.out;
  size_t lines = 0;
  // Counts the matches; ++at steps past the start of the last one, or the search would find it
  // again without end. The scene runs for two frames, and the error must still appear once.
  for (size_t at = 0; (at = r.out.find("unknown component type 'Nope'", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 1u) << r.out;
  EXPECT_NE(r.out.find("scene 'Broken'"), std::string::npos) << r.out;
}

TEST_F(SimProcess, HelpDocumentsTheOptionsAndTheScript) {
  SimRun r = sim("--help");
  EXPECT_EQ(r.status, 0);
  // The words in quotes are the keys and facts of a script, spelled as in its JSON. The last two
  // hold the help to explaining the exit status, 5 among them, so rewording that part means
  // changing them here too.
  for (const char* word : {"--scene", "--level", "--data-dir", "--seconds", "--frames", "--seed", "--script", "--log",
                           "--debug-enemy", "--strict", "\"pointer\"", "\"touch\"", "\"click\"", "\"key\"", "\"axis\"",
                           "\"call\"", "\"look\"", "\"expect\"", "\"print\"", "\"active\"", "\"field\"", "\"setting\"",
                           "\"timeScale\"", "\"analytics\"", "\"logged\"", "\"steps\"", "exit status", "5 when"})
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

}  // namespace
