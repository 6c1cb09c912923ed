// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/reflect/event_list.h"

/// The finish line of the shark race, on a zone with a box collider. The
/// first shark across decides and switches the zone off: the player's shark
/// ("SharkFace") wins, firing winEvent, but only once the level has counted
/// exactly kRaceTriggerCount task triggers; before or after that it passes
/// without effect. The other shark ("shark") crossing first fires failEvent.
class Finaltrigger : public tp::Component {
 public:
  /// The level's triggerCount at which the player's shark may win.
  static constexpr int kRaceTriggerCount = 8;

  tp::EventList winEvent;
  tp::EventList failEvent;
  bool otherShark = false;
  bool playerShark = false;

  void onTriggerEnter(tp::Collider& other) override;
  static void bind(tp::Binder<Finaltrigger>& b);

 private:
  void closeLine();
};
