// SPDX-License-Identifier: MIT
#include "platform/reflect/scene_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/scene_loader.h"

namespace tp {

// Turns scene requests into scene swaps at the end of a frame. loadScene and loadSceneAsync only
// record a request in the single pending_ slot; frameEnd later builds it through SceneLoader and
// hands the result to the engine. loadSceneNow bypasses the slot, so a request already waiting
// there still runs afterwards.
bool SceneManager::isValidSceneName(std::string_view name) { return assets::isValidName(name); }

void SceneManager::loadScene(std::string_view name) {
  auto& self = Engine::current().system<SceneManager>();
  self.pending_ = std::make_shared<AsyncOperation>(std::string(name));
  self.immediate_ = true;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(std::string_view name) {
  auto& self = Engine::current().system<SceneManager>();
  // A caller may still hold the displaced operation, which frameEnd will no longer reach, so it is
  // ended here as failed.
  if (self.pending_ && !self.pending_->done_) {
    self.pending_->failed_ = true;
    self.pending_->done_ = true;
  }
  self.pending_ = std::make_shared<AsyncOperation>(std::string(name));
  self.immediate_ = false;
  return self.pending_;
}

void SceneManager::frameEnd() {
  if (!pending_) return;
  auto op = pending_;
  if (!op->built_) {
    op->built_ = SceneLoader::load(op->sceneName_);
    if (!op->built_) {
      op->failed_ = true;
      op->done_ = true;
      pending_.reset();
      return;
    }
    op->progress_ = 0.9f;
    if (!immediate_) return;  // replace at the end of the next frame
  }
  // The slot is emptied before the swap so that a request made during the replacement survives for
  // a later frameEnd; op keeps this operation alive meanwhile.
  pending_.reset();
  Engine::current().replaceActiveScene(std::move(op->built_));
  op->progress_ = 1;
  op->done_ = true;
  log("scene '" + op->sceneName_ + "' loaded");
}

bool SceneManager::loadSceneNow(std::string_view name) {
  auto scene = SceneLoader::load(name);
  if (!scene) return false;
  Engine::current().replaceActiveScene(std::move(scene));
  return true;
}

Scene& SceneManager::activeScene() { return Engine::current().activeScene(); }

const std::string& SceneManager::activeSceneName() { return Engine::current().activeScene().name(); }

GameObject* SceneManager::mainCameraObject() { return GameObject::findWithTag("MainCamera"); }

}  // namespace tp
