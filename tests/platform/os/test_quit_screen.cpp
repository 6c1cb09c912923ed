// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "platform/os/quit.h"
#include "platform/os/screen.h"

namespace tp::os {
namespace {

// Checks the quit request flag with its callback, and the keep-awake setting with its hook. Both
// outlive a single test, so the fixture's TearDown removes the callback, which captures a test's
// locals by reference, and clears the flag.
class QuitTest : public ::testing::Test {
 protected:
  void TearDown() override {
    setQuitCallback({});
    clearQuitRequest();
  }
};

TEST_F(QuitTest, RequestSetsTheFlagAndCallsTheCallbackOnce) {
  int calls = 0;
  bool flagSeenInCallback = false;
  setQuitCallback([&] {
    ++calls;
    flagSeenInCallback = quitRequested();
  });
  EXPECT_FALSE(quitRequested());
  requestQuit();
  requestQuit();
  EXPECT_TRUE(quitRequested());
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(flagSeenInCallback);
}

TEST_F(QuitTest, ClearingTheRequestAllowsANewOne) {
  int calls = 0;
  setQuitCallback([&] { ++calls; });
  requestQuit();
  clearQuitRequest();
  EXPECT_FALSE(quitRequested());
  requestQuit();
  EXPECT_EQ(calls, 2);
}

TEST_F(QuitTest, RequestWithoutCallbackOnlySetsTheFlag) {
  requestQuit();
  EXPECT_TRUE(quitRequested());
}

TEST(ScreenAwake, HookGetsTheCurrentSettingAtOnceAndEachChangeAfter) {
  // Starts from a known value, since installing the hook reports the current one: that is the
  // first false in the expected list.
  setKeepScreenAwake(false);
  std::vector<bool> seen;
  setKeepScreenAwakeHook([&](bool awake) { seen.push_back(awake); });
  setKeepScreenAwake(true);
  setKeepScreenAwake(true);  // no change, no call
  EXPECT_TRUE(keepScreenAwake());
  setKeepScreenAwake(false);
  // The hook holds a reference to seen, so it must go before seen does.
  setKeepScreenAwakeHook({});
  setKeepScreenAwake(true);  // no hook any more
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
  setKeepScreenAwake(false);
}

}  // namespace
}  // namespace tp::os
