// SPDX-License-Identifier: MIT
#include "flow/timeline_manager.h"

#include "flow/game_manager.h"
#include "flow/skip_button.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/cutscene/cutscene_director.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"

// Runs cutscenes from an indexed list and, separately, flips the scene between gameplay and
// cutscene views. Playing a cutscene does not switch the view: isTimeLine() has to be called for
// that. Both paths rely on references filled from scene data, and the view switch also needs a
// live GameManager.
tp::Ref<TimelineManager> TimelineManager::instance_;

void TimelineManager::awake() {
  // While a live one is registered, a later copy stays in its scene unregistered.
  static_cast<void>(tp::singleton::takeIfFree(instance_, *this));
}

void TimelineManager::Init() { isTimeLine(false); }

// Each object gets either `status` or its opposite, so calling it again with the same value sets
// the same state. The player's camera and the cutscene camera are thus set to opposite states.
void TimelineManager::isTimeLine(bool status) {
  GameManager& game = *GameManager::instance;
  game.player->setActive(!status);
  game.PlayerCamera->setActive(!status);
  game.renderTexture->setActive(!status);
  game.controls->setActive(!status);
  CutsceneCamera->gameObject().setActive(status);
  for (auto& fade : Fade) fade->alpha = status ? 0.0f : 1.0f;
  // An owner knocked out or shocked is gone after a while; a later cutscene has no owner to hide.
  if (status && game.Mavrel) game.Mavrel->setActive(false);
  // Hide list first, show list second: an object placed in both ends up following the show list.
  for (auto& object : CutscenesHideObjects) object->setActive(!status);
  for (auto& object : CutscenesShowObject) object->setActive(status);
}

// The cast to int selects the other overload; without it this would call itself.
void TimelineManager::PlayFromTimelines(Cutscene CurrentCutscene) { PlayFromTimelines(static_cast<int>(CurrentCutscene)); }

void TimelineManager::PlayFromTimelines(int index) {
  const int count = static_cast<int>(Custscens.size());
  // An empty list has to be refused here, since the clamp below would turn any index into -1.
  if (count == 0 || index < 0) {
    tp::warning("PlayFromTimelines: no cutscene " + std::to_string(index) + " among " + std::to_string(count));
    return;
  }
  // With 29 entries, index 40 becomes 28, the last one.
  if (index >= count) index = count - 1;
  cutsceneDirector->play(Custscens[static_cast<size_t>(index)]);
  // Bound on every play, because a TimelineController may have taken the same button since the
  // last cutscene.
  bindSkipButton(*SkipButton, *this, &TimelineManager::SkipCutscene);
}

// A 10 s cutscene jumps to 9.9 s. The director is the one from scene data, so this works on
// whatever it is playing.
void TimelineManager::SkipCutscene() { cutsceneDirector->setTime(cutsceneDirector->duration() - 0.1); }

void TimelineManager::bind(tp::Binder<TimelineManager>& b) {
  b.field("CutsceneCamera", &TimelineManager::CutsceneCamera)
      .field("Fade", &TimelineManager::Fade)
      .field("SkipButton", &TimelineManager::SkipButton)
      .field("cutsceneDirector", &TimelineManager::cutsceneDirector)
      .field("Custscens", &TimelineManager::Custscens)
      .field("CutscenesShowObject", &TimelineManager::CutscenesShowObject)
      .field("CutscenesHideObjects", &TimelineManager::CutscenesHideObjects);
  b.enumeration<Cutscene>("Cutscene", cutsceneMembers());
  b.op("Init", &TimelineManager::Init)
      .op("isTimeLine", &TimelineManager::isTimeLine)
      .op<Cutscene>("PlayFromTimelines", &TimelineManager::PlayFromTimelines)
      .op<int>("PlayFromTimelines", &TimelineManager::PlayFromTimelines)
      .op("SkipCutscene", &TimelineManager::SkipCutscene);
}

TP_REGISTER_COMPONENT(TimelineManager);
