// SPDX-License-Identifier: MIT
#include "flow/timeline_controller.h"

#include "flow/skip_button.h"
#include "flow/timeline_manager.h"
#include "platform/core/log.h"
#include "platform/cutscene/cutscene_director.h"
#include "platform/reflect/registry.h"
#include "platform/ui/button.h"

// Offers two ways to run a cutscene: through the shared manager, or directly on a director passed
// in by the caller. Only the direct way stores the director, so SkipCutscene() needs an earlier
// PlayThisTimeline() call.
void TimelineController::Play() { TimelineManager::Instance()->PlayFromTimelines(Cutscene); }

void TimelineController::PlayThisTimeline(tp::CutsceneDirector& playable) {
  playable.play(OverideThisTimeline);
  // Stored before the button check, so a skip invoked by other means still has its director when
  // no button is set.
  cutsceneDirector = &playable;
  if (!SkipButton) {
    tp::error("NoSkipButtton");
    return;
  }
  bindSkipButton(*SkipButton, *this, &TimelineController::SkipCutscene);
}

// Jumps near the end instead of stopping, so a 10 s cutscene goes to 9.8 s and its last moments
// still play.
void TimelineController::SkipCutscene() { cutsceneDirector->setTime(cutsceneDirector->duration() - 0.2); }

void TimelineController::bind(tp::Binder<TimelineController>& b) {
  b.enumeration<::Cutscene>("Cutscene", cutsceneMembers());
  b.field("Cutscene", &TimelineController::Cutscene)
      .field("OverideThisTimeline", &TimelineController::OverideThisTimeline)
      .field("SkipButton", &TimelineController::SkipButton);
  b.op("Play", &TimelineController::Play)
      .op("PlayThisTimeline", &TimelineController::PlayThisTimeline)
      .op("SkipCutscene", &TimelineController::SkipCutscene);
}

TP_REGISTER_COMPONENT(TimelineController);
