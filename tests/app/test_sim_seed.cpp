// SPDX-License-Identifier: MIT
// The sim's seed decides every random draw of a run, and only the seed does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/sim_runner.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/registry.h"
#include "platform/services/interstitial_network.h"
#include "platform/services/video_ad_network.h"

namespace {

namespace fs = std::filesystem;

/// Logs one draw of the engine's random source every frame.
class Dice : public tp::Component {
 public:
  void update() override { tp::log("dice " + std::to_string(tp::Random::range(0, 1000000))); }
  static void bind(tp::Binder<Dice>&) {}
};
TP_REGISTER_COMPONENT(Dice);

class SimSeed : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("tp_sim_seed_" + std::to_string(::getpid()));
    fs::create_directories(root / "assets" / "scenes");
    std::ofstream(root / "assets" / "scenes" / "Dice.json")
        << R"({"objects": [{"name": "Dice", "components": [{"type": "Dice"}]}]})";
    tp::assets::setRoot(root / "assets");
  }
  void TearDown() override {
    tp::assets::setRoot({});
    fs::remove_all(root);
  }

  /// The log of a 30-frame run of the dice scene, one "[frame time] line" each.
  std::string run(std::uint32_t seed) {
    tp::app::SimOptions o;
    o.scene = "Dice";
    o.frames = 30;
    o.seed = seed;
    o.offline = true;
    o.dataDir = root / "data";
    o.log = (root / "run.log").string();
    fs::remove_all(*o.dataDir);
    // The ad networks are process-wide; a sim run starts them as a fresh process would.
    tp::services::InterstitialAdNetwork::shutdown();
    tp::services::VideoAdNetwork::shutdown();
    EXPECT_EQ(tp::app::runSim(o), tp::app::kSimCompleted);
    std::ifstream in(o.log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path root;
};

TEST_F(SimSeed, TwoRunsWithOneSeedGiveTheSameTraceAndAnotherSeedDoesNot) {
  const std::string first = run(1);
  ASSERT_NE(first.find("[30 0.5] dice "), std::string::npos) << first;
  EXPECT_EQ(run(1), first);
  EXPECT_NE(run(2), first);
}

}  // namespace
