// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/reflect/event_list.h"

namespace tp {
class ParticleSystem;
}  // namespace tp

/// Ten items placed one at a time through itemsPlacing, counted in the
/// level's triggerCount. Before the first frame the count goes to 0, item1
/// becomes the object's direct children in order, and on levels 0 to 5
/// every child is hidden (levels 6 to 9 keep the scene's state). Each
/// placing shows item1[triggerCount], hides otherButns[triggerCount], adds 1,
/// plays particlez, and fires endEvent once the count passes 9. A placing
/// beyond either list logs one line and changes nothing.
class itemPickup : public tp::Component {
 public:
  static constexpr int kLastHidingLevel = 5;
  static constexpr int kItems = 10;

  std::vector<tp::Ref<tp::GameObject>> item1;
  std::vector<tp::Ref<tp::GameObject>> otherButns;
  tp::Ref<tp::ParticleSystem> particlez;
  tp::EventList endEvent;

  /// Places the next item.
  void itemsPlacing();

  void start() override;
  static void bind(tp::Binder<itemPickup>& b);
};
