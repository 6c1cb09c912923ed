// SPDX-License-Identifier: MIT
#include "flow/level_selection.h"

#include <algorithm>
#include <stdexcept>

#include "flow/front_end_loading.h"
#include "flow/level_facts.h"
#include "flow/player_prefs_manager.h"
#include "monetisation/adds_calling.h"
#include "monetisation/analytics.h"
#include "monetisation/swallow_failure.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "presentation/sound_handler.h"

namespace {

// Turns a missing component into tp::MissingReference naming the object and the type, so callers
// can use the result without a null check.
template <class T>
T& componentOn(tp::GameObject& object) {
  T* found = object.getComponent<T>();
  if (!found)
    throw tp::MissingReference("object '" + object.name() + "' has no " + tp::demangledTypeName(typeid(T).name()));
  return *found;
}

}  // namespace

void LevelSelection::start() {
  soundHandler::instSound->setButtonAlpha(1);
  // An exception from here ends start() before the analytics event is sent.
  unlockLevels();
  Analytics::send("LevelSelection");
}

void LevelSelection::unlockLevels() {
  int stored = PlayerPrefsManager::UnlockedActivityPref();
  // This check must come before the clamp: with no children the upper bound would be -1, below the
  // lower bound 0, and std::clamp is undefined for that.
  if (levels->childCount() == 0) throw std::out_of_range("LevelSelection: 'levels' has no level buttons");
  // With ten buttons a stored 12 becomes 9 and a stored -1 becomes 0. The store itself is not
  // corrected, only the value used here.
  int last = std::clamp(stored, 0, levels->childCount() - 1);
  if (last != stored)
    tp::warning("LevelSelection: stored unlocked level " + std::to_string(stored) + " is outside 0.." +
                std::to_string(levels->childCount() - 1) + "; unlocking up to " + std::to_string(last));
  // The bound is inclusive because `last` is a level number, not a count: 0 still unlocks one
  // button.
  for (int i = 0; i <= last; ++i) {
    tp::Node& button = levels->child(i);
    componentOn<tp::Button>(button.gameObject()).interactable = true;
    // Only the Image component is switched off; the child object itself stays active. A button
    // without this image throws, and the buttons after it are not reached.
    componentOn<tp::Image>(button.child(0).gameObject()).setEnabled(false);
  }
}

void LevelSelection::PlayLvl(int lvl) {
  if (lvl < 0 || lvl >= kLevelCount) {
    tp::warning("LevelSelection.PlayLvl: level " + std::to_string(lvl) + " does not exist");
    return;
  }
  // The level is stored before the load starts because the gameplay scene learns which level to
  // run from the store.
  PlayerPrefsManager::ActivityPref(lvl);
  soundHandler::instSound->setButtonAlpha(0);
  loading->setActive(true);
  startSequence("loadScene", loadScene(kGamePlayScene));
  // Asked for last, so the level is stored and the load sequence started whatever the ad call
  // does.
  swallowFailure("Show_Ads", [] { AddsCalling::Show_Ads(); });
}

void LevelSelection::Back() {
  loading->setActive(true);
  startSequence("loadScene", loadScene(kMainMenuScene));
}

tp::Sequence LevelSelection::loadScene(std::string sceneName) {
  auto operation = tp::SceneManager::loadSceneAsync(sceneName);
  // Checks the load once per frame and passes it to the progress display each time. The display is
  // not updated again once the load reports done.
  while (!operation->isDone()) {
    showLoadProgress(*sliderBar, *operation);
    co_await tp::nextFrame();
  }
}

void LevelSelection::bind(tp::Binder<LevelSelection>& b) {
  b.field("levels", &LevelSelection::levels)
      .field("loading", &LevelSelection::loading)
      .field("sliderBar", &LevelSelection::sliderBar);
  b.op<int>("PlayLvl", &LevelSelection::PlayLvl).op("Back", &LevelSelection::Back);
}

TP_REGISTER_COMPONENT(LevelSelection);
