// SPDX-License-Identifier: MIT
#include "flow/activity_manager.h"

#include "flow/game_manager.h"
#include "flow/level_table.h"
#include "platform/core/singleton.h"
#include "platform/core/time.h"
#include "platform/reflect/registry.h"

// Rebuilds the list of activity objects in Init() and lets NextActivity() switch on the one at the
// saved level's index. The level number goes through saveManager, which Init() fetches, so Init()
// must run before the other operations. The NexActivityUnlock() overloads only store a number: the
// scene changes when NextActivity() next runs.
tp::Ref<ActivityManager> ActivityManager::instance_;

void ActivityManager::awake() {
  // While a live one is registered, a later copy stays in its scene unregistered.
  static_cast<void>(tp::singleton::takeIfFree(instance_, *this));
}

void ActivityManager::start() { Activities = GameManager::instance->activities; }

void ActivityManager::Init() {
  saveManager = SaveManager::Instance();
  tp::Time::setTimeScale(1);  // clears a freeze left by the previous level's panels
  tp::Node& container = Activities->node();
  // Emptied first, so a repeated Init() does not list the children twice.
  Activity.clear();
  for (tp::Node* child : container.children()) Activity.emplace_back(&child->gameObject());
  NextActivity();
}

void ActivityManager::NextActivity() {
  // A level that is already active is thereby switched off and on again, which makes its Activity
  // start afresh.
  for (auto& activity : Activity) activity->setActive(false);
  levelEntry(Activity, saveManager->Activity(), "the activities")->setActive(true);
}

void ActivityManager::NexActivityUnlock() { saveManager->Activity(saveManager->Activity() + 1); }

void ActivityManager::NexActivityUnlock(int i) { saveManager->Activity(i); }

void ActivityManager::bind(tp::Binder<ActivityManager>& b) {
  b.field("Activities", &ActivityManager::Activities).field("Activity", &ActivityManager::Activity);
  b.op("Init", &ActivityManager::Init)
      .op("NextActivity", &ActivityManager::NextActivity)
      .op("NexActivityUnlock", static_cast<void (ActivityManager::*)()>(&ActivityManager::NexActivityUnlock))
      .op<int>("NexActivityUnlock", &ActivityManager::NexActivityUnlock);
}

TP_REGISTER_COMPONENT(ActivityManager);
