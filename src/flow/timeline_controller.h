// SPDX-License-Identifier: MIT
#pragma once
#include "flow/cutscene.h"
#include "platform/core/component.h"
#include "platform/cutscene/timeline.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class Button;
class CutsceneDirector;
}  // namespace tp

/// One cutscene's player: Play() asks the cutscene manager for the listed
/// cutscene `Cutscene`; PlayThisTimeline(director) plays `OverideThisTimeline`
/// on the given director and binds `SkipButton` to this controller's skip.
///
/// Scene data: {"type": "TimelineController", "Cutscene": "Level4HitTimeLine",
///              "OverideThisTimeline": "<timeline asset>", "SkipButton": <Button>}
class TimelineController : public tp::Component {
 public:
  ::Cutscene Cutscene = ::Cutscene::Level1StartTimeLine;
  tp::TimelineAsset OverideThisTimeline;
  tp::Ref<tp::Button> SkipButton;

  /// TimelineManager::Instance()->PlayFromTimelines(Cutscene).
  void Play();
  /// Plays OverideThisTimeline on `playable` and remembers it; binds the skip
  /// button (or logs "NoSkipButtton" when there is none).
  void PlayThisTimeline(tp::CutsceneDirector& playable);
  /// Moves the remembered director to 0.2 s before the end.
  void SkipCutscene();

  static void bind(tp::Binder<TimelineController>& b);

 private:
  tp::Ref<tp::CutsceneDirector> cutsceneDirector;
};
