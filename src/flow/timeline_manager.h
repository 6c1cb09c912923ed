// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "flow/cutscene.h"
#include "platform/core/component.h"
#include "platform/reflect/registry.h"

namespace tp {
class Button;
class Camera;
class CanvasGroup;
}  // namespace tp

/// Plays the listed cutscenes, binds the on-screen skip button and switches
/// the gameplay scene between the gameplay view and the cutscene view.
///
/// On creation it registers itself unless a live instance is registered.
///
/// Scene data: {"type": "TimelineManager", "CutsceneCamera": <Camera>,
///   "Fade": [<CanvasGroup>...], "SkipButton": <Button>, "cutsceneDirector": <director>,
///   "Custscens": [<timeline asset>... 29, in Cutscene order],
///   "CutscenesShowObject": [...], "CutscenesHideObjects": [...]}
class TimelineManager : public tp::Component {
 public:
  static tp::Ref<TimelineManager> Instance() { return _Instance; }

  tp::Ref<tp::Camera> CutsceneCamera;
  /// Overlays opaque in the gameplay view and transparent in the cutscene view.
  std::vector<tp::Ref<tp::CanvasGroup>> Fade;
  tp::Ref<tp::Button> SkipButton;
  /// Objects shown only in the cutscene view.
  std::vector<tp::Ref<tp::GameObject>> CutscenesShowObject;
  /// Objects shown only in the gameplay view.
  std::vector<tp::Ref<tp::GameObject>> CutscenesHideObjects;

  /// Every level starts in the gameplay view.
  void Init();
  /// true: the cutscene view (player, its camera, overlay and controls off,
  /// cutscene camera on, fades transparent, enemy hidden); false: the
  /// gameplay view (all of that back, except the enemy).
  void isTimeLine(bool status);

  void awake() override;
  static void bind(tp::Binder<TimelineManager>& b);

 private:
  static tp::Ref<TimelineManager> _Instance;
};
