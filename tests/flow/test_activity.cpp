// SPDX-License-Identifier: MIT
#include "flow/activity.h"
#include "flow/player_prefs_manager.h"
#include "flow_fixture.h"

namespace flowtest {
namespace {

// Drives an Activity through its start, completion and failure, and reads the results from the
// shared call journal and the preference store. Each test loads a level, then activates it, calls
// it directly or goes through the registry. Loading leaves the level inactive, so a test of the
// timed start has to activate it first. Waits are counted in frames of 1/60 s, with one frame
// added past a deadline so that rounding cannot decide the outcome.
class ActivityTest : public FlowTest {
 protected:
  /// One activity with the given start delay whose lists mark "init",
  /// "complete" and "failed".
  Activity& loadActivity(float delay) {
    loadScene(R"({"objects": [
      {"id": "rec", "name": "Rec", "components": [{"type": "FlowRecorder"}]},
      {"name": "Level", "components": [{"type": "Activity", "OnInitDelayTimer": )" +
              std::to_string(delay) + R"(, "OnInit": [)" + mark("init") + R"(], "OnComplete": [)" + mark("complete") +
              R"(], "OnFailed": [)" + mark("failed") + R"(]}]}]})");
    return component<Activity>("Level");
  }
};

TEST_F(ActivityTest, DeactivatesItselfOnCreationAndFiresNothing) {
  Activity& a = loadActivity(0);
  EXPECT_FALSE(a.gameObject().activeSelf());
  run(1);
  EXPECT_TRUE(FlowRecorder::journal().empty());
}

TEST_F(ActivityTest, FiresOnInitAfterItsDelayOfScaledTime) {
  Activity& a = loadActivity(2);
  a.gameObject().setActive(true);
  // 1.9 s is 114 frames, just short of the delay; the next 7 bring the total to 121, one past the
  // 120 that make 2 s.
  run(1.9);
  EXPECT_EQ(FlowRecorder::count("init"), 0);
  run(0.1 + kFrame);
  EXPECT_EQ(FlowRecorder::count("init"), 1);
}

TEST_F(ActivityTest, OnInitWaitsWhileTheGameIsFrozen) {
  Activity& a = loadActivity(2);
  a.gameObject().setActive(true);
  run(1);
  tp::Time::setTimeScale(0);
  // These 300 frames add no scaled time, so the second half of the delay is still to come.
  run(5);
  EXPECT_EQ(FlowRecorder::count("init"), 0);
  tp::Time::setTimeScale(1);
  run(1 + kFrame);
  EXPECT_EQ(FlowRecorder::count("init"), 1);
}

TEST_F(ActivityTest, ZeroDelayFiresOnTheNextFrame) {
  Activity& a = loadActivity(0);
  a.gameObject().setActive(true);
  EXPECT_EQ(FlowRecorder::count("init"), 0);
  frame();
  EXPECT_EQ(FlowRecorder::count("init"), 1);
}

TEST_F(ActivityTest, OnActivityInitDuringThePendingStartFiresOnInitTwice) {
  Activity& a = loadActivity(1);
  a.gameObject().setActive(true);
  run(0.5);
  // The direct call does not cancel the wait begun by activation, so both firings are recorded.
  a.OnActivityInit();
  run(2);
  EXPECT_EQ(FlowRecorder::count("init"), 2);
}

TEST_F(ActivityTest, DeactivationDropsAPendingStartAndADelayedCompletion) {
  Activity& a = loadActivity(1);
  a.gameObject().setActive(true);
  a.ActivityComplete(3);
  run(0.5);
  a.gameObject().setActive(false);
  run(5);
  EXPECT_TRUE(FlowRecorder::journal().empty());
  // The journal shows only events; the absent key shows that the payment was dropped too.
  EXPECT_FALSE(tp::PlayerPrefs::HasKey("Cash"));
}

TEST_F(ActivityTest, DelayedCompletionPaysAndFiresAfterItsDelay) {
  Activity& a = loadActivity(0);
  a.gameObject().setActive(true);
  a.ActivityComplete(3);
  run(2.9);
  EXPECT_EQ(FlowRecorder::count("complete"), 0);
  run(0.1 + kFrame);
  EXPECT_EQ(FlowRecorder::count("complete"), 1);
  EXPECT_EQ(PlayerPrefsManager::CashPref(), 2000);
}

TEST_F(ActivityTest, EachCompletionAddsAThousandToTheStoredCash) {
  Activity& a = loadActivity(0);
  // The level is still inactive here: completion without a delay takes effect at once and needs no
  // frame.
  a.ActivityComplete();
  EXPECT_EQ(tp::PlayerPrefs::GetInt("Cash"), 2000);  // a fresh install reads 1000
  a.ActivityComplete();
  EXPECT_EQ(tp::PlayerPrefs::GetInt("Cash"), 3000);
  EXPECT_EQ(FlowRecorder::count("complete"), 2);
}

TEST_F(ActivityTest, FailureFiresOnFailedOnly) {
  Activity& a = loadActivity(0);
  a.ActivityFailed();
  // Comparing the whole journal also rules out init and complete marks.
  EXPECT_EQ(FlowRecorder::journal(), std::vector<std::string>{"failed"});
}

TEST_F(ActivityTest, EmptyListsAreSimplyNotFired) {
  loadScene(R"({"objects": [{"name": "Level", "components": [{"type": "Activity"}]}]})");
  Activity& a = component<Activity>("Level");
  a.gameObject().setActive(true);
  a.ActivityComplete();
  a.ActivityFailed();
  run(0.1);
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(ActivityTest, EventListsReachBothCompletionOverloads) {
  loadScene(R"({"objects": [
    {"id": "lvl", "name": "Level", "components": [{"type": "Activity", "OnComplete": [)" + std::string(mark("complete")) +
            R"(]}]},
    {"id": "rec", "name": "Rec", "components": [{"type": "FlowRecorder"}]}]})");
  Activity& a = component<Activity>("Level");
  a.gameObject().setActive(true);
  // An empty value picks the overload without a delay and 1 the delayed one, so the count stays at
  // 1 until 61 more frames have run.
  tp::Registry::invoke(a, "ActivityComplete", tp::Value{});
  tp::Registry::invoke(a, "ActivityComplete", tp::Value{1});
  EXPECT_EQ(FlowRecorder::count("complete"), 1);
  run(1 + kFrame);
  EXPECT_EQ(FlowRecorder::count("complete"), 2);
}

}  // namespace
}  // namespace flowtest
