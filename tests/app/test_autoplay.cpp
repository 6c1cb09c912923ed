// SPDX-License-Identifier: MIT
// The autoplay bot plays the gameplay scene with a test level in place of
// level 0 (tests/app/autoplay/WashLevel.json): a press at a marked zone, a
// hold game, a press at the next marked zone, with the owner walking
// behind the house. It must win without being seen, and lose when asked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/app_setup.h"
#include "app/sim_options.h"
#include "app/sim_runner.h"
#include "platform/core/log.h"
#include "platform/reflect/assets.h"
#include "platform/services/analytics_service.h"
#include "platform/store/player_prefs.h"
#include "support/strict_loads.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// The shipped assets, with a gameplay scene whose level 0 and its route are the test level's.
class Autoplay : public ::testing::Test {
 protected:
  // Plays whole games on a temporary asset root and judges them by exit code, log, stored settings
  // and analytics events. The constructor links the shipped directories, writes the patched
  // gameplay scene and switches the root; play runs a simulation in this process, and stored and
  // events read what it left in the data directory. stepsOfProcess runs the program as a process
  // of its own on the same assets.
  Autoplay() {
    std::string pattern = (fs::temp_directory_path() / "tp-autoplay-XXXXXX").string();
    // mkdtemp creates the directory and writes its name over the X's, so it needs a writable
    // string.
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    previousAssets = tp::assets::root();
    // Made absolute because a relative symlink target would be resolved from the link's own
    // directory.
    const fs::path shipped = fs::absolute(previousAssets);
    fs::create_directories(dir / "assets" / "scenes");
    // "scenes" is not linked: the patched scene is written there, and through a link it would
    // overwrite the shipped one.
    for (const auto& entry : fs::directory_iterator(shipped))
      if (entry.is_directory() && entry.path().filename() != "scenes")
        fs::create_directory_symlink(entry.path(), dir / "assets" / entry.path().filename());
    json level = json::parse(std::ifstream(shipped / ".." / "tests" / "app" / "autoplay" / "WashLevel.json"));
    json scene = json::parse(std::ifstream(shipped / "scenes" / "GamePlayScene.json"));
    // Child 0 of each of these two objects belongs to level 0; the other levels' children stay as
    // shipped.
    for (json& o : scene["objects"]) {
      if (o.value("id", "") == "activities") o["children"][0] = level["level"];
      if (o.value("id", "") == "pelkorPositions") o["children"][0] = level["route"];
    }
    std::ofstream(dir / "assets" / "scenes" / "GamePlayScene.json") << scene.dump();
    tp::assets::setRoot(dir / "assets");
  }
  ~Autoplay() override {
    // The root goes back before its directory is removed. remove_all deletes the symlinks
    // themselves and does not follow them into the shipped assets.
    tp::assets::setRoot(previousAssets);
    fs::remove_all(dir);
  }

  int play(const char* mode, std::uint32_t seed) {
    std::string error;
    auto options = tp::app::parseSimOptions(
        {"--scene", "GamePlayScene", "--level", "0", "--autoplay", mode, "--seed", std::to_string(seed), "--log", "quiet",
         "--debug-enemy", "--strict", "--data-dir", (dir / "data").string()},
        error);
    EXPECT_TRUE(options) << error;
    // -1 stands for options that did not parse, so it cannot pass for the 0 the tests expect.
    return options ? tp::app::runSim(*options) : -1;
  }
  /// A stored setting of the finished run.
  int stored(const char* key) {
    // PlayerPrefs is read between a start and a stop of the services on the run's data directory.
    // A key that was not stored reads as 0.
    tp::app::startServices({dir / "data", false, false});
    int value = tp::PlayerPrefs::GetInt(key, 0);
    tp::app::stopServices();
    return value;
  }
  std::vector<std::string> events() {
    std::vector<std::string> names;
    for (auto& e : tp::services::AnalyticsService::readEvents(dir / "data")) names.push_back(e.name);
    return names;
  }
  bool sent(const std::string& name) {
    auto all = events();
    return std::find(all.begin(), all.end(), name) != all.end();
  }

  fs::path dir, previousAssets;
  tp::test::StrictLoads strict;
  // Catches the lines the tests look for, although the runs ask for a quiet log.
  tp::ScopedLogCapture log;
};

class AutoplayWins : public Autoplay, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(AutoplayWins, TheBotWinsTheLevelByItsInputsAloneAndUnseen) {
  // Asserted, so that a run that was not won ends the test here instead of failing each check
  // below.
  ASSERT_EQ(play("win", GetParam()), 0) << "the bot reached the win panel";
  EXPECT_TRUE(log.contains("autoplay: close the task panel"));
  EXPECT_TRUE(log.contains("autoplay: walk to the marker \"Bucket\""));
  EXPECT_TRUE(log.contains("autoplay: hold WashButton for Machine"));
  EXPECT_TRUE(log.contains("autoplay: walk to the marker \"Gate\""));
  EXPECT_FALSE(log.contains("-> CHASE")) << "the owner never saw the player";
  EXPECT_FALSE(log.contains("-> INVESTIGATE")) << "nor noticed him";
  EXPECT_TRUE(log.contains("autoplay: the win panel shows"));
  // Winning level 0 unlocks level 1; the losing run below expects 0, which is also what a missing
  // key gives.
  EXPECT_EQ(stored("UnlockedLevel"), 1);
  EXPECT_TRUE(sent("ActivityComplete0"));
  EXPECT_FALSE(sent("Levelfailed0"));
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplayWins, ::testing::Values(1u, 2u));

TEST_F(Autoplay, TheLoseBotWalksIntoTheOwnersSightAndIsCaught) {
  ASSERT_EQ(play("lose", 1), 0) << "the bot reached the lose panel";
  EXPECT_TRUE(log.contains("autoplay: walk into the owner's sight"));
  EXPECT_TRUE(log.contains("autoplay: the lose panel shows"));
  EXPECT_EQ(stored("UnlockedLevel"), 0) << "nothing unlocks";
  EXPECT_EQ(stored("Activity"), 0);
  EXPECT_TRUE(sent("Levelfailed0"));
  EXPECT_FALSE(sent("ActivityComplete0"));
}

/// A `trespass sim --autoplay` process's steps with their frames, and its trace hash.
std::string stepsOfProcess(const fs::path& dir, const char* mode, int seed, int run) {
  // A data directory and log for each run number, so the second run does not start from the
  // settings the first one stored.
  const fs::path data = dir / ("process" + std::to_string(run));
  const fs::path logFile = dir / ("process" + std::to_string(run) + ".log");
  // The child process does not share this one's setRoot, so TP_ASSETS passes the root on. SDL's
  // dummy audio driver needs no sound device, and the single quotes keep paths with spaces whole.
  const std::string cmd = "TP_ASSETS='" + (dir / "assets").string() + "' SDL_AUDIODRIVER=dummy '" + TP_TRESPASS_BINARY +
                          "' sim --scene GamePlayScene --level 0 --autoplay " + mode + " --seed " + std::to_string(seed) +
                          " --data-dir '" + data.string() + "' --log '" + logFile.string() + "' >/dev/null 2>&1";
  // Two failed runs would return this same text and compare equal, which is why the test also
  // searches the first result for the win and the hash.
  if (std::system(cmd.c_str()) != 0) return "exit status not 0";
  std::ifstream in(logFile);
  std::string out, line;
  // Other log lines are dropped, so the comparison rests on the bot's steps and the trace hash
  // alone.
  while (std::getline(in, line))
    if (line.find("] autoplay: ") != std::string::npos || line.find("sim: trace hash") != std::string::npos) out += line + "\n";
  return out;
}

TEST_F(Autoplay, TheSameSeedPlaysTheSameGame) {
  // Two processes rather than two play() calls, so nothing the first game leaves in memory can
  // reach the second.
  const std::string first = stepsOfProcess(dir, "win", 7, 1);
  EXPECT_NE(first.find("autoplay: the win panel shows"), std::string::npos) << first;
  EXPECT_NE(first.find("sim: trace hash"), std::string::npos) << first;
  EXPECT_EQ(stepsOfProcess(dir, "win", 7, 2), first) << "the same steps at the same frames, the same game";
}

TEST_F(Autoplay, AWinAskedForButNotReachedInTimeExitsFive) {
  std::string error;
  // Parsed here rather than through play(), which sets no time limit.
  auto options = tp::app::parseSimOptions({"--scene", "GamePlayScene", "--level", "0", "--autoplay", "win", "--seconds",
                                           "5", "--log", "quiet", "--data-dir", (dir / "data").string()},
                                          error);
  ASSERT_TRUE(options) << error;
  // 5 is the exit code for a missed outcome and only by chance also the number of seconds; the 300
  // frames below are those 5 seconds at 60 frames each.
  EXPECT_EQ(tp::app::runSim(*options), 5);
  EXPECT_TRUE(log.contains("autoplay: failed: no outcome within 300 frames"));
}

}  // namespace
