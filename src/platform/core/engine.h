// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"
#include "platform/core/sequence_scheduler.h"
#include "platform/core/time.h"

namespace tp {

struct EngineOptions {
  std::uint32_t seed = 1;
};

/// The running game: scenes, clocks, sequences, systems and the frame.
///
/// One frame (step): real delta clamped, dt = real delta x time scale, then
///  1. pending starts;
///  2. fixed steps of fixedDeltaTime while the accumulated scaled time allows:
///     fixedUpdate on all, systems' fixedStep (physics and its trigger events),
///     then sequences waiting for a fixed step;
///  3. systems' input;  4. update on all;
///  5. sequences (next-frame, timed, condition), then delayed calls;
///  6. systems' advance;  7. lateUpdate on all;  8. systems' render;
///  9. deferred destroys, then systems' frameEnd (a finished scene load
///     replaces the active scene there).
/// Within each systems' step the systems run in FramePhase order (see
/// engine_system.h: physics, UI, input, particles, cutscenes, animation,
/// tweens, navigation, draw, scene loads, speech, audio).
/// Exactly one engine exists at a time; Engine::current() reaches it.
class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static bool exists();

  /// Runs one frame with the given real delta in seconds.
  void step(double realDelta);
  /// Runs `frames` frames of `dt` seconds each.
  void runFrames(int frames, double dt = 1.0 / 60);
  /// Runs frames of `dt` until `seconds` of real time have passed.
  void runSeconds(double seconds, double dt = 1.0 / 60);

  Clock& clock() { return clock_; }
  RandomSource& random() { return random_; }
  SequenceScheduler& sequences() { return sequences_; }

  /// The scene new objects go to; a fresh empty one exists from the start.
  Scene& activeScene() { return *active_; }
  /// Objects that survive scene loads live here.
  Scene& persistentScene() { return *persistent_; }
  /// Makes `scene` the active scene: unloads the old one (onDisable and
  /// onDestroy of all its objects), then runs every awake and onEnable of the
  /// new scene, depth-first in scene order; starts run at the next frame.
  void replaceActiveScene(std::unique_ptr<Scene> scene);
  /// The persistent scene then the active one.
  std::vector<Scene*> liveScenes();

  /// The system of type T, created on first use.
  template <class T>
  T& system() {
    if (T* t = findSystem<T>()) return *t;
    return static_cast<T&>(addSystem(std::make_unique<T>()));
  }
  template <class T>
  T* findSystem() {
    for (auto* list : {&systems_, &joiningSystems_})
      for (auto& s : *list)
        if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  /// Adds a system; one added during a frame takes part from the next frame.
  EngineSystem& addSystem(std::unique_ptr<EngineSystem> system);

  // Used by GameObject and Component.
  void registerComponent(Component& c);
  void queueStart(Component& c);
  void destroyLater(GameObject& o, double delay);
  void destroyLater(Component& c);
  void destroyNow(GameObject& o);
  void destroyNow(Component& c);
  void invokeLater(Component& c, std::string operation, double delay);
  void cancelInvoke(const Component& c, std::string_view operation);

 private:
  void runStarts();
  void runFixedSteps();
  struct Entry;
  template <class F>
  void forEachBehaviour(const std::vector<Entry>& list, const char* callback, F&& call);
  void runDelayedCalls();
  void runDeferredDestroys();
  void compactComponents();
  std::uint64_t compactedAt_ = 0;  // Component::endedCount() at the last compaction
  void unload(Scene& scene);
  void freeGraveyard();

  struct DelayedCall {
    Ref<Component> target;
    std::string operation;
    double dueTime;
  };
  struct PendingDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    double dueTime;
  };

  Clock clock_;
  RandomSource random_;
  SequenceScheduler sequences_;
  double fixedAccumulator_ = 0;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<std::unique_ptr<EngineSystem>> joiningSystems_;
  bool inFrame_ = false;
  void joinSystems();
  struct Entry {
    Component* component;
    std::shared_ptr<LifeToken> token;  // checked before use: staged scenes may free components
  };
  // Registration order, each holding only the components whose type has that callback.
  std::vector<Entry> fixedUpdates_, updates_, lateUpdates_;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<DelayedCall> delayed_;
  std::vector<PendingDestroy> destroys_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  std::vector<std::unique_ptr<Scene>> sceneGraveyard_;
  Engine* previous_ = nullptr;

  friend class Lifecycle;
};

}  // namespace tp
