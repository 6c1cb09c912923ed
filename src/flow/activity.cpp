// SPDX-License-Identifier: MIT
#include "flow/activity.h"

#include "flow/player_prefs_manager.h"
#include "platform/core/game_object.h"
#include "platform/reflect/registry.h"

// Turns activation, completion and failure into firings of the matching event list, running the
// delays as sequences. Activation passes from onEnable() through OnActivityInit() to
// activityStart(). The delayed completion ends in the one without a parameter, so the payment is
// made in one place.
void Activity::awake() { gameObject().setActive(false); }

void Activity::onEnable() { OnActivityInit(); }

void Activity::OnActivityInit() { startSequence("activityStart", activityStart()); }

tp::Sequence Activity::activityStart() {
  co_await tp::wait(OnInitDelayTimer);
  OnInit.invoke();
}

void Activity::ActivityComplete(float delay) { startSequence("ActivityComplete", completeAfter(delay)); }

tp::Sequence Activity::completeAfter(float delay) {
  co_await tp::wait(delay);
  // Without an argument this picks the paying overload; passing a delay would start another wait
  // instead.
  ActivityComplete();
}

void Activity::ActivityComplete() {
  // Paid before the event fires, so a listener that reads the cash sees the new total, for example
  // 1500 after 500.
  PlayerPrefsManager::CashPref(PlayerPrefsManager::CashPref() + 1000);
  OnComplete.invoke();
}

void Activity::ActivityFailed() { OnFailed.invoke(); }

void Activity::bind(tp::Binder<Activity>& b) {
  b.field("OnInitDelayTimer", &Activity::OnInitDelayTimer)
      .field("OnInit", &Activity::OnInit)
      .field("OnComplete", &Activity::OnComplete)
      .field("OnFailed", &Activity::OnFailed);
  b.op("OnActivityInit", &Activity::OnActivityInit)
      .op<float>("ActivityComplete", &Activity::ActivityComplete)
      .op("ActivityComplete", static_cast<void (Activity::*)()>(&Activity::ActivityComplete))
      .op("ActivityFailed", &Activity::ActivityFailed)
      .sequence("activityStart", &Activity::activityStart);
}

TP_REGISTER_COMPONENT(Activity);
