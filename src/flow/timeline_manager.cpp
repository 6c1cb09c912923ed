// SPDX-License-Identifier: MIT
#include "flow/timeline_manager.h"

#include "flow/game_manager.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"

tp::Ref<TimelineManager> TimelineManager::_Instance;

void TimelineManager::awake() {
  if (!_Instance) _Instance = this;
}

void TimelineManager::Init() { isTimeLine(false); }

void TimelineManager::isTimeLine(bool status) {
  GameManager& game = *GameManager::instance;
  game.player->setActive(!status);
  game.PlayerCamera->setActive(!status);
  game.renderTexture->setActive(!status);
  game.controls->setActive(!status);
  CutsceneCamera->gameObject().setActive(status);
  for (auto& fade : Fade) fade->alpha = status ? 0.0f : 1.0f;
  if (status) game.Mavrel->setActive(false);
  for (auto& object : CutscenesHideObjects) object->setActive(!status);
  for (auto& object : CutscenesShowObject) object->setActive(status);
}

void TimelineManager::bind(tp::Binder<TimelineManager>& b) {
  b.field("CutsceneCamera", &TimelineManager::CutsceneCamera)
      .field("Fade", &TimelineManager::Fade)
      .field("SkipButton", &TimelineManager::SkipButton)
      .field("CutscenesShowObject", &TimelineManager::CutscenesShowObject)
      .field("CutscenesHideObjects", &TimelineManager::CutscenesHideObjects);
  b.op("Init", &TimelineManager::Init).op("isTimeLine", &TimelineManager::isTimeLine);
}

TP_REGISTER_COMPONENT(TimelineManager);
