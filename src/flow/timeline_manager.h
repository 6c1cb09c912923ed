// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "flow/cutscene.h"
#include "platform/core/component.h"
#include "platform/cutscene/timeline.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class Button;
class Camera;
class CanvasGroup;
class CutsceneDirector;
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
  static tp::Ref<TimelineManager> Instance() { return instance_; }

  tp::Ref<tp::Camera> CutsceneCamera;
  /// Overlays opaque in the gameplay view and transparent in the cutscene view.
  std::vector<tp::Ref<tp::CanvasGroup>> Fade;
  tp::Ref<tp::Button> SkipButton;
  /// The director that plays the listed cutscenes.
  tp::Ref<tp::CutsceneDirector> cutsceneDirector;
  /// Every cutscene, indexed by Cutscene value.
  std::vector<tp::TimelineAsset> Custscens;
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
  /// Plays listed cutscene `CurrentCutscene` and binds the skip button to
  /// SkipCutscene() alone.
  void PlayFromTimelines(Cutscene CurrentCutscene);
  /// As above by number: past the end of the list plays the last entry; a
  /// negative number or an empty list plays nothing.
  void PlayFromTimelines(int index);
  /// Moves the director to 0.1 s before the end; the rest plays out.
  void SkipCutscene();

  void awake() override;
  static void bind(tp::Binder<TimelineManager>& b);

 private:
  static tp::Ref<TimelineManager> instance_;
};
