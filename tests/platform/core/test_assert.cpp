// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/core/assert.h"

namespace tp::test {
namespace {

// Checks TP_ASSERT in both kinds of build. With checks on, the condition is evaluated once and a
// false one ends the program with a message; with checks off, it is not evaluated. The counter
// makes each evaluation visible.
bool countCall(int* calls, bool result) {
  ++*calls;
  return result;
}

#if TP_ASSERTS_CHECKED
TEST(EngineAssertions, AHoldingConditionIsEvaluatedOnceAndTheProgramGoesOn) {
  int calls = 0;
  TP_ASSERT(countCall(&calls, true), "never shown");
  EXPECT_EQ(calls, 1);
}

TEST(EngineAssertionsDeathTest, ABrokenInvariantStopsTheProgramNamingItAndItsPlace) {
  // The statement runs in a child process, so the test program itself goes on.
  EXPECT_DEATH(TP_ASSERT(1 + 1 == 3, "arithmetic broke"),
               "test_assert.cpp:[0-9]+: engine invariant broken: arithmetic broke \\(1 \\+ 1 == 3\\)");
}
#else
TEST(EngineAssertions, ReleaseBuildsDoNotEvaluateTheCondition) {
  int calls = 0;
  TP_ASSERT(countCall(&calls, false), "compiled out");
  EXPECT_EQ(calls, 0);
}
#endif

}  // namespace
}  // namespace tp::test
