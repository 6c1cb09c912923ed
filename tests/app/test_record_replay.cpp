// SPDX-License-Identifier: MIT
// A game played in a window and recorded replays headless to the same outcome.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/gl/virtual_display.h"

namespace {

namespace fs = std::filesystem;

// Plays a small menu scene through the real binary in a window while recording it, then feeds the
// recording to the headless sim and compares the trace hashes the two runs print. The fixture
// builds the scene in a temporary folder, and each launch goes through trespass(), which gives
// back the exit status and the combined output that hash() searches. A third launch, with the
// press taken out of the recording, shows that the hash depends on the input. The order is fixed:
// the recording can be read only after the first run has ended.
struct ProcessRun {
  int status = -1;
  std::string out;
  /// The value of the "trace hash" line, or empty.
  std::string hash() const {
    const std::string tag = "trace hash ";
    // The last match counts, so earlier output that happens to hold the tag does no harm. If less
    // than 16 characters follow, the result is shorter, which the size check on the played run
    // catches.
    auto at = out.rfind(tag);
    return at == std::string::npos ? "" : out.substr(at + tag.size(), 16);
  }
};

class RecordReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files.
    root = fs::temp_directory_path() / ("tp_record_" + std::to_string(::getpid()));
    fs::create_directories(root / "assets" / "scenes");
    // A button in the middle of the screen; its click asks for a clip that is not there,
    // which the log reports: the trace shows whether and when it was pressed.
    std::ofstream(root / "assets" / "scenes" / "Menu.json") << R"({"objects": [
      {"id": "speaker", "name": "Speaker", "components": [{"type": "AudioSource"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"}], "children": [
        {"name": "Play", "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 100]},
          {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "speaker", "component": "AudioSource", "op": "playOneShot",
                                          "arg": "pressed"}]}]}]}]})";
  }
  void TearDown() override { fs::remove_all(root); }

  ProcessRun trespass(const std::string& args) {
    // A new folder for each launch, data0, then data1 and so on, so that nothing one run saves can
    // steer the next.
    fs::path data = root / ("data" + std::to_string(runs++));
    // The args are pasted in as they are, so callers put their own single quotes round paths. The
    // 2>&1 folds the error stream into the one that is read.
    std::string cmd = "TP_ASSETS='" + (root / "assets").string() + "' '" + TP_TRESPASS_BINARY + "' " + args +
                      " --offline --data-dir '" + data.string() + "' 2>&1";
    ProcessRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    // The pipe is emptied before pclose waits for the child; a child blocked on a full pipe would
    // never end.
    for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
    int raw = ::pclose(p);
    // An exit code exists only after a normal exit. Anything else reads as -1, which no test here
    // expects.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
  }
  fs::path write(const std::string& name, const std::string& text) {
    std::ofstream(root / name) << text;
    return root / name;
  }

  fs::path root;
  int runs = 0;
};

TEST_F(RecordReplay, AScriptedWindowedRunReplaysHeadlessWithTheSameTraceHash) {
  std::string why;
  auto status = tp::testing::VirtualDisplay::ensure(why);
  // A machine without the virtual display skips the test, but one that has it and cannot bring it
  // up fails.
  if (status == tp::testing::VirtualDisplay::Status::NotInstalled) GTEST_SKIP() << why;
  ASSERT_EQ(status, tp::testing::VirtualDisplay::Status::Ready) << why;

  // The button goes down at frame 3 and up at frame 5, so by frame 12 the missing clip has been
  // logged and the expectation holds.
  fs::path script = write("script.json", R"({"events": [
    {"frame": 3, "pointer": "down", "x": 640, "y": 360}, {"frame": 5, "pointer": "up", "x": 640, "y": 360},
    {"frame": 8, "key": "escape", "down": true}, {"frame": 9, "key": "escape", "down": false},
    {"frame": 14, "touch": "down", "finger": 7, "x": 100, "y": 100}, {"frame": 15, "touch": "move", "finger": 7, "x": 120, "y": 90},
    {"frame": 16, "touch": "up", "finger": 7, "x": 120, "y": 90}, {"frame": 18, "look": [10, -3]},
    {"frame": 12, "expect": {"fact": "logged", "text": "missing clip 'pressed'", "is": true}}]})");
  const fs::path recording = root / "recording.json";
  ProcessRun played = trespass("play --scene Menu --frames 30 --script '" + script.string() + "' --record '" +
                        recording.string() + "'");
  ASSERT_EQ(played.status, 0) << played.out;
  // Without this, two runs in which the button was never pressed could agree on their hash and
  // pass.
  ASSERT_NE(played.out.find("missing clip 'pressed'"), std::string::npos) << played.out;
  // Two empty hashes would also compare equal below, so the length is pinned first.
  ASSERT_EQ(played.hash().size(), 16u) << played.out;

  // Every kind of input fed is in the recording, at the frame it was fed before.
  nlohmann::json recorded = nlohmann::json::parse(std::ifstream(recording));
  // True when a single recorded event holds all the wanted keys with equal values. Further keys
  // are ignored, which is why the lift at frame 16 can be looked up without its point.
  auto has = [&](const nlohmann::json& wanted) {
    for (const auto& e : recorded["events"]) {
      bool all = true;
      for (auto it = wanted.begin(); it != wanted.end(); ++it) all = all && e.contains(it.key()) && e[it.key()] == it.value();
      if (all) return true;
    }
    return false;
  };
  for (const char* wanted : {R"({"frame": 3, "pointer": "down", "x": 640.0, "y": 360.0})",
                             R"({"frame": 8, "key": "escape", "down": true})",
                             R"({"frame": 14, "touch": "down", "finger": 7, "x": 100.0, "y": 100.0})",
                             R"({"frame": 16, "touch": "up", "finger": 7})", R"({"frame": 18, "look": [10.0, -3.0]})"})
    EXPECT_TRUE(has(nlohmann::json::parse(wanted))) << wanted << "\n" << recorded.dump(1);
  EXPECT_EQ(recorded["steps"].size(), 30u);

  // No --frames is passed, yet the run must report 30, the number of steps recorded.
  ProcessRun replayed = trespass("sim --scene Menu --script '" + recording.string() + "'");
  ASSERT_EQ(replayed.status, 0) << replayed.out;
  EXPECT_NE(replayed.out.find("sim: ran 30 frames"), std::string::npos) << replayed.out;
  EXPECT_EQ(replayed.hash(), played.hash()) << "played:\n" << played.out << "\nreplayed:\n" << replayed.out;

  // The hash follows what happened: the same recording without its press goes another way.
  nlohmann::json edited = nlohmann::json::parse(std::ifstream(recording));
  auto& events = edited["events"];
  // erase gives back the position after the removed event, so the loop moves on by itself only
  // when it keeps one. Key and touch events have no "pointer" and read as empty; the pointer's
  // "up" stays in.
  for (auto it = events.begin(); it != events.end();)
    it = it->value("pointer", "") == "down" ? events.erase(it) : it + 1;
  fs::path unpressed = write("unpressed.json", edited.dump());
  ProcessRun other = trespass("sim --scene Menu --script '" + unpressed.string() + "'");
  EXPECT_EQ(other.status, 5) << other.out;  // the recorded expectation now fails
  EXPECT_NE(other.hash(), played.hash()) << other.out;
}

}  // namespace
