// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/log.h"
#include "platform/services/analytics_service.h"

namespace tp::services {
namespace {

namespace fs = std::filesystem;

class AnalyticsTest : public ::testing::Test {
 protected:
  AnalyticsTest() {
    std::string pattern = (fs::temp_directory_path() / "tp-analytics-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
  }
  ~AnalyticsTest() override {
    AnalyticsService::shutdown();
    fs::remove_all(dir);
  }
  std::string fileText() const {
    std::ifstream in(dir / AnalyticsService::kFileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir;
};

TEST_F(AnalyticsTest, EventsSurviveARestartInTheOrderTheyWereLogged) {
  ASSERT_TRUE(AnalyticsService::initialize(dir));
  AnalyticsService::logEvent("MainMenu");
  AnalyticsService::logEvent("GamePlay3", {{"level", std::int64_t{3}}, {"mode", std::string("story")},
                                           {"ratio", 0.5}});
  AnalyticsService::shutdown();

  ASSERT_TRUE(AnalyticsService::initialize(dir));  // the next run appends
  AnalyticsService::logEvent("ActivityComplete3");
  AnalyticsService::shutdown();

  std::vector<AnalyticsEvent> events = AnalyticsService::readEvents(dir);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].name, "MainMenu");
  EXPECT_TRUE(events[0].parameters.empty());
  EXPECT_EQ(events[1].name, "GamePlay3");
  EXPECT_EQ(events[1].parameters,
            (std::vector<EventParameter>{{"level", std::int64_t{3}}, {"mode", std::string("story")}, {"ratio", 0.5}}));
  EXPECT_EQ(events[2].name, "ActivityComplete3");
  EXPECT_GT(events[0].timeMs, 0);
  EXPECT_LE(events[0].timeMs, events[2].timeMs);
}

TEST_F(AnalyticsTest, EachEventIsOneLineWithItsTextEscaped) {
  ASSERT_TRUE(AnalyticsService::initialize(dir));
  const std::string awkward = "say \"hi\"\nthen {leave}";
  AnalyticsService::logEvent("Levelfailed7", {{"note", awkward}});
  AnalyticsService::logEvent("Levelfailed8");
  std::string text = fileText();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  std::vector<AnalyticsEvent> events = AnalyticsService::readEvents(dir);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(std::get<std::string>(events[0].parameters.at(0).value), awkward);
}

TEST_F(AnalyticsTest, EventsBeforeInitialisationAreDroppedWithOneLine) {
  ScopedLogCapture log;
  AnalyticsService::logEvent("MainMenu");
  EXPECT_EQ(log.sink().lines.size(), 1u);
  EXPECT_TRUE(log.contains("not initialised"));
  DependencyStatus status = DependencyStatus::Available;
  AnalyticsService::checkAndFixDependencies([&](DependencyStatus s) { status = s; });
  EXPECT_EQ(status, DependencyStatus::Unavailable);

  ASSERT_TRUE(AnalyticsService::initialize(dir));
  AnalyticsService::checkAndFixDependencies([&](DependencyStatus s) { status = s; });
  EXPECT_EQ(status, DependencyStatus::Available);
  EXPECT_TRUE(AnalyticsService::readEvents(dir).empty());
}

TEST_F(AnalyticsTest, EventsThatBreakTheNamingRulesAreDroppedWithAWarning) {
  ASSERT_TRUE(AnalyticsService::initialize(dir));
  std::vector<EventParameter> tooMany;
  for (int i = 0; i < 26; ++i) tooMany.push_back({"p" + std::to_string(i), std::int64_t{i}});
  struct Case {
    std::string name;
    std::vector<EventParameter> parameters;
  };
  const std::vector<Case> bad = {
      {"", {}},
      {"3Levels", {}},
      {"Game Play", {}},
      {"Game-Play", {}},
      {"Game\nPlay", {}},
      {std::string(41, 'a'), {}},
      {"GamePlay", {{"bad name", std::int64_t{1}}}},
      {"GamePlay", {{"ratio", std::nan("")}}},
      {"GamePlay", {{"ratio", INFINITY}}},
      {"GamePlay", tooMany},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    ScopedLogCapture log;
    AnalyticsService::logEvent(c.name, c.parameters);
    ASSERT_EQ(log.sink().lines.size(), 1u);
    EXPECT_EQ(log.sink().lines[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.contains("dropped"));
  }
  EXPECT_TRUE(AnalyticsService::readEvents(dir).empty());

  tooMany.pop_back();  // 25 parameters and a 40-character name are within the rules
  AnalyticsService::logEvent(std::string(40, 'a'), tooMany);
  EXPECT_EQ(AnalyticsService::readEvents(dir).size(), 1u);
}

TEST_F(AnalyticsTest, ALineCutShortByACrashCostsOnlyThatLine) {
  std::ofstream(dir / AnalyticsService::kFileName, std::ios::binary)
      << "{\"name\":\"MainMenu\",\"params\":{},\"time\":1}\n{\"name\":\"Game";
  ASSERT_TRUE(AnalyticsService::initialize(dir));
  AnalyticsService::logEvent("LevelSelection");
  ScopedLogCapture log;
  std::vector<AnalyticsEvent> events = AnalyticsService::readEvents(dir);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "MainMenu");
  EXPECT_EQ(events[1].name, "LevelSelection");
  EXPECT_EQ(log.count("skipped 1 unreadable line"), 1);
}

TEST_F(AnalyticsTest, AFolderThatCannotBeMadeLeavesTheServiceOff) {
  std::ofstream(dir / "plain-file") << "x";
  ScopedLogCapture log;
  EXPECT_FALSE(AnalyticsService::initialize(dir / "plain-file" / "sub"));
  EXPECT_FALSE(AnalyticsService::initialized());
  EXPECT_EQ(log.errorCount(), 1);
  AnalyticsService::logEvent("MainMenu");  // dropped, not a crash
  EXPECT_FALSE(AnalyticsService::initialize({}));
}

}  // namespace
}  // namespace tp::services
