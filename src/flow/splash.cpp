// SPDX-License-Identifier: MIT
#include "flow/splash.h"

#include "flow/front_end_loading.h"
#include "flow/level_facts.h"
#include "platform/core/game_object.h"
#include "platform/os/screen.h"
#include "platform/reflect/registry.h"

namespace {

// Holds the first scene briefly, then covers it with a loading screen while the main menu loads.
// start() delays Load() by name, and Load() hands over to the loadScene sequence, which waits,
// loads and updates the slider.
constexpr double kLoadDelay = 0.5;
constexpr double kLoadingScreenSeconds = 1;

}  // namespace

void Splash::start() {
  tp::os::setKeepScreenAwake(true);
  invoke("Load", kLoadDelay);
}

void Splash::Load() { startSequence("loadScene", loadScene(kMainMenuScene)); }

tp::Sequence Splash::loadScene(std::string sceneName) {
  loading->setActive(true);
  co_await tp::wait(kLoadingScreenSeconds);
  auto operation = tp::SceneManager::loadSceneAsync(sceneName);
  // Polls once per frame; a load already done at the first check never touches the slider.
  while (!operation->isDone()) {
    showLoadProgress(*slider, *operation);
    co_await tp::nextFrame();
  }
}

void Splash::bind(tp::Binder<Splash>& b) {
  b.field("loading", &Splash::loading).field("slider", &Splash::slider);
  b.op("Load", &Splash::Load);
}

TP_REGISTER_COMPONENT(Splash);
