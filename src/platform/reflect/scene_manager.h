// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/engine_system.h"
#include "platform/core/scene.h"

namespace tp {

/// The progress of an asynchronous scene load.
class AsyncOperation {
 public:
  explicit AsyncOperation(std::string scene) : sceneName_(std::move(scene)) {}
  const std::string& sceneName() const { return sceneName_; }
  /// 0 when asked, 0.9 once the scene is built, 1 when it has replaced the old one.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  /// The scene could not be loaded (the old one stays; the log says why).
  bool failed() const { return failed_; }

 private:
  friend class SceneManager;
  std::string sceneName_;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  std::unique_ptr<Scene> built_;
};

/// Scenes by name from assets/scenes. Loads happen at the end of a frame:
/// an immediate load replaces the active scene at the end of the frame it was
/// asked in; an asynchronous load builds the scene at the end of that frame
/// and replaces the active scene at the end of the next one. A later request
/// replaces an earlier one that has not finished.
class SceneManager : public EngineSystem {
 public:
  FramePhase phase() const override { return FramePhase::SceneLoads; }
  void frameEnd() override;

  static void loadScene(std::string_view name);
  static std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
  /// Loads and replaces at once; for start-up and tests, never from a callback.
  static bool loadSceneNow(std::string_view name);
  static Scene& activeScene();
  static const std::string& activeSceneName();
  static bool isValidSceneName(std::string_view name);
  /// The first active object tagged "MainCamera".
  static GameObject* mainCameraObject();

 private:
  std::shared_ptr<AsyncOperation> pending_;
  bool immediate_ = false;
};

}  // namespace tp
