// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/reflect/event_list.h"

namespace tp {
class Image;
}  // namespace tp

/// The shark cage task, on the cage's object (with its mesh collider as the
/// trigger, an Outline and, on it or a parent, a NavigationMarker).
///
/// A "SharkFace" collider entering while the cage is armed (sharkCheck
/// false) is a bite: the mesh collider goes off, the player plays
/// "ScubaBite" and the particle effect of its last child, the camera shake
/// on parentObj starts, the cage is disarmed and cageHealth() runs. Walking
/// more than kRearmDistance away switches the mesh collider on again;
/// enabletrue() re-arms the flag and points the player back to the cage.
///
/// cageHealth(): the hit point setTriger shows (its box collider on), the
/// objective "Go towards hit point"; then with f = img's fill amount: above
/// 0.12 it drops a tenth and "nextTrigger" (one frame later the marker and
/// the outline go off); below 0.1 it drops a tenth and "EndLevel" (one
/// frame, startEvnt, 1 s, endEvent); in between nothing more.
class cageRemover : public tp::Component {
 public:
  static constexpr float kRearmDistance = 10;
  static constexpr float kBite = 0.1f;
  static constexpr float kLastBiteAbove = 0.12f;

  tp::Ref<tp::GameObject> parentObj;
  tp::Ref<tp::GameObject> setTriger;
  tp::Ref<tp::Image> img;
  tp::EventList startEvnt;
  tp::EventList endEvent;
  bool sharkCheck = false;

  /// One hit on the cage (every bite runs it).
  void cageHealth();
  /// Re-arms the cage and points the player back to it.
  void enabletrue();

  void awake() override;
  void update() override;
  void onTriggerEnter(tp::Collider& other) override;
  static void bind(tp::Binder<cageRemover>& b);

 private:
  tp::Sequence nextTrigger();
  tp::Sequence EndLevel();

  tp::Ref<tp::GameObject> Player;
  float dist = 0;
};
