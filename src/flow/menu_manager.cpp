// SPDX-License-Identifier: MIT
#include "flow/menu_manager.h"

#include "flow/level_facts.h"
#include "monetisation/adds_calling.h"
#include "monetisation/analytics.h"
#include "monetisation/store_pages.h"
#include "monetisation/swallow_failure.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/os/launcher.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/scene_manager.h"
#include "presentation/sound_handler.h"

namespace {

// play() uses the first two in turn, so the level selection is loaded 0.8 + 3.2 = 4 s of scaled
// time after the press.
constexpr double kHideMenuSeconds = 0.8;
constexpr double kLoadingScreenSeconds = 3.2;
constexpr double kInAppPanelSeconds = 2.7;

}  // namespace

void MenuManager::start() {
  // Both sequences here wait in scaled time, so at scale 0 neither the move to the level selection
  // nor the hiding of InAppPanel would ever come.
  tp::Time::setTimeScale(1);
  Analytics::send("MainMenu");
}

void MenuManager::play() {
  startSequence("loadScene", loadScene(kLevelSelectionScene));
  swallowFailure("Show_Ads", [] { AddsCalling::Show_Ads(); });
}

// The menu stays visible through the first wait, and the loading screen covers the second. The
// load is requested only after both, so the second wait is a fixed display time and does not
// reflect load progress.
tp::Sequence MenuManager::loadScene(std::string sceneName) {
  co_await tp::wait(kHideMenuSeconds);
  soundHandler::instSound->setButtonAlpha(0);
  loading->setActive(true);
  co_await tp::wait(kLoadingScreenSeconds);
  tp::SceneManager::loadScene(sceneName);
}

void MenuManager::moreGames() { tp::os::openAddress(storepages::kMakerApps); }

void MenuManager::rateUs() { tp::os::openAddress(storepages::androidStorePage()); }

void MenuManager::Privacypolicy() { tp::os::openAddress(storepages::kPrivacyPolicy); }

void MenuManager::InAppFunction() {
  InAppPanel->setActive(true);
  startSequence("InAppBar", InAppBar());
}

tp::Sequence MenuManager::InAppBar() {
  co_await tp::wait(kInAppPanelSeconds);
  InAppPanel->setActive(false);
}

void MenuManager::bind(tp::Binder<MenuManager>& b) {
  // These strings are the keys used in the scene data, so renaming one here means changing the
  // scenes too.
  b.field("loading", &MenuManager::loading).field("InAppPanel", &MenuManager::InAppPanel);
  b.op("play", &MenuManager::play)
      .op("moreGames", &MenuManager::moreGames)
      .op("rateUs", &MenuManager::rateUs)
      .op("Privacypolicy", &MenuManager::Privacypolicy)
      .op("InAppFunction", &MenuManager::InAppFunction);
  b.sequence("InAppBar", &MenuManager::InAppBar);
}

TP_REGISTER_COMPONENT(MenuManager);
