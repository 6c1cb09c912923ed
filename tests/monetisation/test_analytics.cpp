// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "monetisation/analytics.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/reflect/scene_loader.h"
#include "platform/services/analytics_service.h"
#include "presentation/temp_assets.h"

namespace {

// Sends analytics events through a live component and reads them back from the stream the service
// stored in a temporary data directory. The constructor opens the service there and the destructor
// shuts it down while the directory still exists. Loading the scene only creates the component; a
// test must step the engine once before Analytics::instance is usable.
class AnalyticsTest : public ::testing::Test {
 protected:
  AnalyticsTest() { tp::services::AnalyticsService::initialize(assets.dataDir()); }
  ~AnalyticsTest() override { tp::services::AnalyticsService::shutdown(); }

  std::vector<std::string> events() {
    std::vector<std::string> names;
    for (auto& e : tp::services::AnalyticsService::readEvents(assets.dataDir())) names.push_back(e.name);
    return names;
  }
  void loadAnalytics() {
    engine.replaceActiveScene(tp::SceneLoader::parse(
        tp::Json::parse(R"({"objects": [{"name": "Analytics", "components": [{"type": "Analytics"}]}]})"), "test", "A"));
  }

  // Declared first, so it is destroyed last and outlives the engine and the log.
  testing_support::TempAssets assets;
  tp::ScopedLogCapture log;
  tp::Engine engine;
};

TEST_F(AnalyticsTest, EventsSentAfterTheComponentStartedReachTheStreamByName) {
  loadAnalytics();
  engine.step(1.0 / 60);
  // Stops the test here if the step set no instance, since it is dereferenced below.
  ASSERT_TRUE(Analytics::instance);
  Analytics::send("MainMenu");
  Analytics::instance->Lumsby("GamePlay3");
  auto stored = tp::services::AnalyticsService::readEvents(assets.dataDir());
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].name, "MainMenu");
  EXPECT_EQ(stored[1].name, "GamePlay3");
  EXPECT_TRUE(stored[1].parameters.empty());
}

// The failure is logged below error level and the sender carries on.
TEST_F(AnalyticsTest, BeforeTheComponentStartsEventsAreLostWithoutStoppingTheSender) {
  loadAnalytics();  // created, but its first frame has not run
  Analytics::send("MainMenu");
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(log.contains("analytics event MainMenu failed"));
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(AnalyticsTest, TheLatestStartedComponentIsTheInstance) {
  loadAnalytics();
  engine.step(1.0 / 60);
  tp::GameObject* second = tp::SceneLoader::instantiate(
      tp::Json::parse(R"({"name": "Second", "components": [{"type": "Analytics"}]})"), nullptr, "test");
  engine.step(1.0 / 60);
  EXPECT_EQ(&Analytics::instance->gameObject(), second);
}

TEST_F(AnalyticsTest, AnInstanceWhoseSceneIsGoneIsSwallowedLikeAMissingOne) {
  loadAnalytics();
  engine.step(1.0 / 60);
  // Replacing the scene takes the component with it, so the instance set earlier no longer refers
  // to a live object.
  engine.replaceActiveScene(std::make_unique<tp::Scene>("Other"));
  Analytics::send("LevelSelection");
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(log.contains("analytics event LevelSelection failed"));
}

}  // namespace
