// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "flow/save_manager.h"
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// Picks the level's activity by the stored level number and makes it the
/// only active one.
///
/// On creation it registers itself unless a live instance is registered.
/// Before its first frame it copies `GameManager::instance->activities` into
/// `Activities`; the level controller's Init() calls Init() before the first
/// frame too, so a scene must either set `Activities` itself or list the
/// manager before the controller.
///
/// Scene data: {"type": "ActivityManager", "Activities": "<container id>"}
class ActivityManager : public tp::Component {
 public:
  static tp::Ref<ActivityManager> Instance() { return instance_; }

  /// The container of the activity objects, one child per level in order.
  tp::Ref<tp::GameObject> Activities;
  /// The container's children in child order; entry i is level i's activity.
  std::vector<tp::Ref<tp::GameObject>> Activity;

  /// Sets the time scale to 1, builds `Activity` from the container's
  /// children, then runs NextActivity().
  void Init();
  /// Deactivates every activity, then activates the stored level's one; a
  /// stored level without an activity leaves all of them inactive.
  void NextActivity();
  /// Stores the level number plus 1 (the unlocked level is not touched).
  void NexActivityUnlock();
  /// Stores `i` as the level number.
  void NexActivityUnlock(int i);

  void awake() override;
  void start() override;
  static void bind(tp::Binder<ActivityManager>& b);

 private:
  static tp::Ref<ActivityManager> instance_;
  tp::Ref<SaveManager> saveManager;
};
