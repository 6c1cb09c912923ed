// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/reflect/event_list.h"

namespace tp {
class Button;
}  // namespace tp

/// A zone with a button of its own (FoodPickButton, offered as
/// ActionButtonZone offers the level's button) that takes items one press
/// at a time: a press shows the taken form PickFoods[Items] and hides the
/// waiting form PickFoodFalse[Items] when that waiting form is active in the
/// hierarchy (else it changes nothing); once every item is taken, each press
/// hides the button and fires Endevents. Startevents fire before the first
/// frame.
class Activator : public tp::Component {
 public:
  tp::EventList Endevents;
  tp::EventList Startevents;
  tp::Ref<tp::Button> FoodPickButton;
  std::vector<tp::Ref<tp::GameObject>> PickFoods;
  std::vector<tp::Ref<tp::GameObject>> PickFoodFalse;

  /// One press of the zone's button.
  void Act();
  /// Binds FoodPickButton to this zone; `action` is not used.
  void ActionButtonFunction(tp::Ref<tp::Button> action);

  void start() override;
  void onTriggerEnter(tp::Collider& other) override;
  void onTriggerExit(tp::Collider& other) override;
  static void bind(tp::Binder<Activator>& b);

 private:
  int Items = 0;  // index of the next item; only rises
};
