// SPDX-License-Identifier: MIT
// The action-button protocol as every zone with a button follows it.
#include <gtest/gtest.h>

#include "interaction/action_button_zone.h"
#include "interaction/cloth_shop_events.h"
#include "interaction/zone_fixture.h"
#include "platform/tween/tween.h"

namespace zonetest {
namespace {

/// A button zone of each kind at `name`, whose task marks "<name>".
std::string buttonZone(const std::string& kind, const std::string& name, const std::string& extra = "") {
  const std::string lists = R"("TriggerEvents": )" + marks(name);
  std::string tag = "Untagged";
  if (kind == "itemEventTrigger") tag = "c3";
  // `extra` is pasted right after the zone component's closing brace, so it must begin with a
  // comma, as the ActionLabel in the label test does.
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "components": [{"type": "BoxCollider", "isTrigger": true},
           {"type": ")" + kind + R"(", )" + lists + "}" + extra + "]}";
}

const char* kKinds[] = {"TriggerEnterEvent", "clothShopEvents", "itemEventTrigger"};

// Kinds for two zones in one scene: `first` becomes ZoneA and `second` becomes ZoneB. The pair
// matters because both zones share the level's single action button.
struct ZonePair {
  const char* first;
  const char* second;
};

class ButtonProtocol : public ZoneTest, public ::testing::WithParamInterface<ZonePair> {};

TEST_P(ButtonProtocol, TheZoneEnteredLastOwnsTheButtonAndItsTaskHidesIt) {
  startWith(buttonZone(GetParam().first, "ZoneA") + "," + buttonZone(GetParam().second, "ZoneB"));
  // Hiding the button first means that a shown button below can only come from entering a zone.
  ActionButtonZone::hide(button());
  enter("ZoneA", player());
  enter("ZoneB", player());
  ASSERT_TRUE(buttonShown());
  // The player enters ZoneB without leaving ZoneA. ZoneB's offer must replace ZoneA's listener,
  // because with two listeners one press would run both tasks.
  EXPECT_EQ(button().onClick.listenerCount(), 1u);
  ASSERT_TRUE(press());
  EXPECT_EQ(ZoneRecorder::marks(), std::vector<std::string>{"ZoneB"});
  EXPECT_FALSE(buttonShown()) << "the task's first step hides the button";
}

TEST_P(ButtonProtocol, LeavingEitherZoneHidesTheButtonAndReenteringOffersItAgain) {
  startWith(buttonZone(GetParam().first, "ZoneA") + "," + buttonZone(GetParam().second, "ZoneB"));
  enter("ZoneA", player());
  enter("ZoneB", player());
  // ZoneA no longer owns the button, yet leaving it hides the button while the player is still in
  // ZoneB. It comes back only with a new enter.
  leave("ZoneA", player());
  EXPECT_FALSE(buttonShown());
  enter("ZoneA", player());
  ASSERT_TRUE(press());
  // The second enter comes without a leave in between, so a zone must not rely on having seen the
  // player go before it offers its task again.
  enter("ZoneA", player());
  ASSERT_TRUE(press());
  EXPECT_EQ(ZoneRecorder::marks(), (std::vector<std::string>{"ZoneA", "ZoneA"})) << "a zone is not spent by its task";
}

// The three pairs form a ring, so each kind is once the zone entered first and once the one that
// takes over. A new kind has to be added here as well as to kKinds.
INSTANTIATE_TEST_SUITE_P(Kinds, ButtonProtocol,
                         ::testing::Values(ZonePair{"TriggerEnterEvent", "clothShopEvents"},
                                           ZonePair{"clothShopEvents", "itemEventTrigger"},
                                           ZonePair{"itemEventTrigger", "TriggerEnterEvent"}));

class ButtonZoneKinds : public ZoneTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ButtonZoneKinds, OnlyThePlayerIsOfferedTheButton) {
  startWith(buttonZone(GetParam(), "Zone"));
  ActionButtonZone::hide(button());
  for (const char* other : {"CycleBox", "CarBox", "CrateBox"}) {
    enter("Zone", collider(other));
    EXPECT_FALSE(buttonShown()) << other;
  }
  // A hidden button could still carry a task, so the listener count is checked too.
  EXPECT_EQ(button().onClick.listenerCount(), 0u);
}

TEST_P(ButtonZoneKinds, TheButtonSaysWhatTheZoneDoesOrUse) {
  startWith(buttonZone(GetParam(), "Plain") + "," +
            buttonZone(GetParam(), "Fridge", R"(, {"type": "ActionLabel", "text": "Open fridge"})"));
  // The labelled zone comes first, so "Use" has to overwrite the label left behind by "Open
  // fridge".
  enter("Fridge", player());
  EXPECT_EQ(buttonLabel(), "Open fridge");
  enter("Plain", player());
  EXPECT_EQ(buttonLabel(), "Use");
}

TEST_P(ButtonZoneKinds, TheShownButtonPulsesFromItsRestSize) {
  startWith(buttonZone(GetParam(), "Zone"));
  enter("Zone", player());
  // The offer itself sets the scale to exactly 1, and growth starts with the following frames.
  EXPECT_EQ(button().node().localScale(), glm::vec3(1));
  float largest = 1;
  for (int i = 0; i < 60; ++i) {
    frame();
    largest = std::max(largest, button().node().localScale().x);
  }
  EXPECT_GT(largest, 1.05f);
  // The peak must pass 1.05, which proves that the button moves, and stay within kPulseScale apart
  // from float rounding.
  EXPECT_LE(largest, ActionButtonZone::kPulseScale + 1e-4f);
  // The pulse is still running at this point. Starting again from the current scale instead of the
  // rest size would let the button grow with each offer.
  enter("Zone", player());
  EXPECT_EQ(button().node().localScale(), glm::vec3(1)) << "each offer starts the pulse again";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ButtonZoneKinds, ::testing::ValuesIn(kKinds));

TEST_F(ZoneTest, AGenericZoneHidesTheButtonWhenACarLeavesIt) {
  startWith(buttonZone("TriggerEnterEvent", "Zone") + "," + buttonZone("clothShopEvents", "Shop"));
  enter("Zone", player());
  // The player has not left, but a car leaving is enough for TriggerEnterEvent to hide the button.
  // clothShopEvents ignores the same event.
  leave("Zone", collider("CarBox"));
  EXPECT_FALSE(buttonShown());
  enter("Shop", player());
  leave("Shop", collider("CarBox"));
  EXPECT_TRUE(buttonShown()) << "only the generic zone listens to the car";
}

TEST_F(ZoneTest, AButtonZoneWithoutALevelButtonStopsWithOneLine) {
  startWith(buttonZone("clothShopEvents", "Zone"));
  game().ActionButton.reset();
  // The zone was loaded while the button still existed, so start is called again by hand after the
  // reset. The order matters: the missing button must be in place before the zone is entered.
  object("Zone").getComponent<clothShopEvents>()->start();
  enter("Zone", player());
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("Zone/clothShopEvents.onTriggerEnter"));
}

}  // namespace
}  // namespace zonetest
