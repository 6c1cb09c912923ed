// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/event_list.h"
#include "platform/core/sequence.h"
#include "platform/reflect/binder_fwd.h"

/// One level of the gameplay scene: an object under the activities container
/// whose event lists hold the level's own wiring.
///
/// On creation it deactivates its own object, so every activity waits
/// inactive until the activity manager picks one. Each activation starts the
/// sequence "activityStart": wait OnInitDelayTimer seconds of scaled time,
/// then fire OnInit. Deactivation drops a pending OnInit or delayed completion.
///
/// Scene data: {"type": "Activity", "OnInitDelayTimer": 1.5,
///              "OnInit": [...], "OnComplete": [...], "OnFailed": [...]}
class Activity : public tp::Component {
 public:
  float OnInitDelayTimer = 0;
  tp::EventList OnInit;
  tp::EventList OnComplete;
  tp::EventList OnFailed;

  /// Starts the start sequence again (as an activation does).
  void OnActivityInit();
  /// Runs ActivityComplete() after `delay` seconds of scaled time.
  void ActivityComplete(float delay);
  /// Pays 1000 cash into the store, then fires OnComplete.
  void ActivityComplete();
  /// Fires OnFailed.
  void ActivityFailed();

  void awake() override;
  void onEnable() override;
  static void bind(tp::Binder<Activity>& b);

 private:
  tp::Sequence activityStart();
  tp::Sequence completeAfter(float delay);
};
