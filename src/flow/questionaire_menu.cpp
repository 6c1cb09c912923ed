// SPDX-License-Identifier: MIT
#include "flow/questionaire_menu.h"

#include "flow/level_facts.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/scene_manager.h"

// Logs the chosen answer and shows the thanks object, while the way back restores time, shows the
// loading object and starts a sequence that checks the asynchronous main menu load once per frame
// until it is done.
void QuestionaireMenu::Answer(int choice) {
  tp::log("Questionaire: answer " + std::to_string(choice));
  thanks->setActive(true);
}

void QuestionaireMenu::BackToMenu() {
  tp::Time::setTimeScale(1);
  loading->setActive(true);
  startSequence("loadScene", loadScene());
}

tp::Sequence QuestionaireMenu::loadScene() {
  auto operation = tp::SceneManager::loadSceneAsync(kMainMenuScene);
  while (!operation->isDone()) co_await tp::nextFrame();
}

void QuestionaireMenu::bind(tp::Binder<QuestionaireMenu>& b) {
  // The field names must match the keys in the scene data.
  b.field("loading", &QuestionaireMenu::loading).field("thanks", &QuestionaireMenu::thanks);
  b.op<int>("Answer", &QuestionaireMenu::Answer).op("BackToMenu", &QuestionaireMenu::BackToMenu);
}

TP_REGISTER_COMPONENT(QuestionaireMenu);
