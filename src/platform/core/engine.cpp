// SPDX-License-Identifier: MIT
#include "platform/core/engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/assert.h"
#include "platform/core/guard.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/scene_manager.h"

namespace tp {
namespace {
// Drives the game frame by frame: step moves the clock, then runs starts, fixed steps, updates,
// sequences, delayed calls, systems and late updates in a fixed order. The callback lists hold
// plain pointers beside life tokens, so destroying has two stages: an object is ended and taken
// out of its scene, and its memory waits in a graveyard until the frame is over. Engines nest,
// each putting back the one that was current before it.
Engine* g_current = nullptr;
// Slack for rounding in summed times: sixty steps of 1/60 s may add up to a hair under 1, and a
// call due at 1 s must not slip a frame.
constexpr double kTimeEpsilon = 1e-6;
constexpr int kMaxFixedStepsPerFrame = 16;
}  // namespace

Engine::Engine(EngineOptions options)
    : random_(options.seed),
      sequences_(clock_),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")),
      active_(std::make_unique<Scene>("Untitled")),
      previous_(g_current) {
  g_current = this;
  persistent_->live_ = true;
  active_->live_ = true;
  addSystem(std::make_unique<SceneManager>());  // loads asked for during the first frame
}

// All is torn down while g_current still names this engine, so callbacks and destructors that ask
// for current() find it. Scenes go before the systems.
Engine::~Engine() {
  unload(*active_);
  unload(*persistent_);
  runDeferredDestroys();
  freeGraveyard();
  active_.reset();
  persistent_.reset();
  sceneGraveyard_.clear();
  systems_.clear();
  joiningSystems_.clear();
  g_current = previous_;
}

Engine& Engine::current() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}

bool Engine::exists() { return g_current != nullptr; }

EngineSystem& Engine::addSystem(std::unique_ptr<EngineSystem> system) {
  EngineSystem& s = *system;
  joiningSystems_.push_back(std::move(system));
  // Inserting in mid-frame would upset the loops in step that walk systems_, so a system added
  // then waits for the next frame.
  if (!inFrame_) joinSystems();
  return s;
}

void Engine::joinSystems() {
  for (auto& system : joiningSystems_) {
    // upper_bound puts a system behind those of the same phase, so equal phases keep the order
    // they were added in.
    auto at = std::upper_bound(systems_.begin(), systems_.end(), system->phase(),
                               [](FramePhase phase, const auto& other) { return phase < other->phase(); });
    systems_.insert(at, std::move(system));
  }
  joiningSystems_.clear();
}

std::vector<Scene*> Engine::liveScenes() { return {persistent_.get(), active_.get()}; }

void Engine::registerComponent(Component& c) {
  if (c.frameCallbacks_ & Component::kFixedUpdate) fixedUpdates_.push_back({&c, c.lifeToken()});
  if (c.frameCallbacks_ & Component::kUpdate) updates_.push_back({&c, c.lifeToken()});
  if (c.frameCallbacks_ & Component::kLateUpdate) lateUpdates_.push_back({&c, c.lifeToken()});
}

void Engine::queueStart(Component& c) {
  if (c.startQueued_ || c.started_) return;
  c.startQueued_ = true;
  pendingStarts_.emplace_back(&c);
}

template <class F>
void Engine::forEachBehaviour(const std::vector<Entry>& list, const char* callback, F&& call) {
  // Walks by index and reads the size each turn, because a callback may register components and so
  // move the list's storage.
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].token->alive) continue;
    Component* c = list[i].component;
    // Passes over components that are disabled, and those added during this frame until runStarts
    // has reached them.
    if (!c->enableCalled_ || !c->started_) continue;
    guarded({c->owner_, c, callback}, [&] { call(*c); });
  }
}

void Engine::step(double realDelta) {
  // A negative delta counts as 0 and a long one is cut to maxDeltaTime. With 0.02 s and a
  // timeScale of 0.5, unscaledTime gains 0.02 and time gains 0.01.
  double real = std::clamp(realDelta, 0.0, clock_.maxDeltaTime);
  clock_.unscaledDeltaTime = real;
  clock_.unscaledTime += real;
  clock_.deltaTime = real * clock_.timeScale;
  clock_.time += clock_.deltaTime;
  ++clock_.frameCount;
  joinSystems();
  inFrame_ = true;

  runStarts();
  runFixedSteps();
  for (auto& s : systems_) s->input();
  forEachBehaviour(updates_, "update", [](Component& c) { c.update(); });
  sequences_.resumeFrame();
  runDelayedCalls();
  for (auto& s : systems_) s->advance(clock_.deltaTime);
  forEachBehaviour(lateUpdates_, "lateUpdate", [](Component& c) { c.lateUpdate(); });
  for (auto& s : systems_) s->render();
  runDeferredDestroys();
  for (auto& s : systems_) s->frameEnd();
  inFrame_ = false;
  freeGraveyard();
}

void Engine::runFrames(int frames, double dt) {
  for (int i = 0; i < frames; ++i) step(dt);
}

void Engine::runSeconds(double seconds, double dt) {
  // Measured in unscaled time, so a timeScale of 0 does not keep the loop from ending; dt must be
  // above 0.
  double target = clock_.unscaledTime + seconds - kTimeEpsilon;
  while (clock_.unscaledTime < target) step(dt);
}

void Engine::runStarts() {
  std::vector<Ref<Component>> due;
  // A start queued by one of these start calls lands in the emptied list and runs next frame.
  due.swap(pendingStarts_);
  for (auto& r : due) {
    Component* c = r.get();
    if (!c) continue;
    // Cleared before the checks, so a component disabled before its start can be queued again
    // later.
    c->startQueued_ = false;
    if (c->started_ || !c->enableCalled_) continue;
    c->started_ = true;
    guarded({c->owner_, c, "start"}, [&] { c->start(); });
  }
}

void Engine::runFixedSteps() {
  fixedAccumulator_ += clock_.deltaTime;
  int steps = 0;
  // The remainder carries over: a frame of 0.05 s with steps of 0.02 s runs two and leaves 0.01
  // for the next frame.
  while (clock_.timeScale > 0 && fixedAccumulator_ + kTimeEpsilon >= clock_.fixedDeltaTime) {
    fixedAccumulator_ -= clock_.fixedDeltaTime;
    // Sixteen steps run at most; the seventeenth pass only drops what is left.
    if (++steps > kMaxFixedStepsPerFrame) {
      fixedAccumulator_ = 0;  // drop the backlog rather than spiral
      break;
    }
    clock_.inFixedStep = true;
    clock_.fixedTime += clock_.fixedDeltaTime;
    ++clock_.fixedStepCount;
    forEachBehaviour(fixedUpdates_, "fixedUpdate", [](Component& c) { c.fixedUpdate(); });
    for (auto& s : systems_) s->fixedStep(clock_.fixedDeltaTime);
    clock_.inFixedStep = false;
    sequences_.resumeFixedStep();
  }
}

void Engine::invokeLater(Component& c, std::string operation, double delay) {
  delayed_.push_back({Ref<Component>(&c), std::move(operation), clock_.time + std::max(0.0, delay)});
}

void Engine::cancelInvoke(const Component& c, std::string_view operation) {
  std::erase_if(delayed_, [&](const DelayedCall& d) {
    return d.target.get() == &c && (operation.empty() || d.operation == operation);
  });
}

void Engine::runDelayedCalls() {
  // Due calls are moved out before any runs, so an operation may add or cancel calls without
  // disturbing this walk.
  std::vector<DelayedCall> due;
  for (auto it = delayed_.begin(); it != delayed_.end();) {
    if (!it->target) {
      it = delayed_.erase(it);
    } else if (clock_.time >= it->dueTime - kTimeEpsilon) {
      due.push_back(std::move(*it));
      it = delayed_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& d : due) {
    Component* c = d.target.get();
    // An earlier call in this batch may have destroyed the target.
    if (!c) continue;
    guarded({c->owner_, c, "invoke " + d.operation}, [&] { Registry::invoke(*c, d.operation, Value{}); });
  }
}

void Engine::destroyLater(GameObject& o, double delay) {
  destroys_.push_back({Ref<GameObject>(&o), {}, clock_.time + std::max(0.0, delay)});
}

void Engine::destroyLater(Component& c) { destroys_.push_back({{}, Ref<Component>(&c), clock_.time}); }

void Engine::runDeferredDestroys() {
  // Taken out first, as with delayed calls: a destroy asked for by a callback in this batch waits
  // for the next run.
  std::vector<PendingDestroy> due;
  for (auto it = destroys_.begin(); it != destroys_.end();) {
    if (clock_.time >= it->dueTime - kTimeEpsilon || it->dueTime <= 0) {
      due.push_back(std::move(*it));
      it = destroys_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& d : due) {
    if (auto* o = d.object.get()) destroyNow(*o);
    if (auto* c = d.component.get()) destroyNow(*c);
  }
}

void Engine::destroyNow(GameObject& o) {
  if (o.isDestroyed()) return;
  // Ends the object while it still hangs in its tree; only then is it unlinked.
  Lifecycle::destroy(o);
  Scene& scene = *o.scene_;
  if (Node* p = o.node_.parent()) {
    // The parent's count of watched nodes loses what this subtree contributed, before the link is
    // cut.
    p->addWatchedBelow(-o.node_.watchedBelow_);
    std::erase(p->children_, &o.node_);
  } else {
    std::erase(scene.roots_, &o.node_);
  }
  o.node_.parent_ = nullptr;
  o.node_.invalidate();
  std::vector<GameObject*> subtree{&o};
  // The list grows as it is walked, so it gathers children, grandchildren and so on, parents
  // first.
  for (size_t i = 0; i < subtree.size(); ++i)
    for (Node* c : subtree[i]->node_.children()) subtree.push_back(&c->gameObject());
  for (auto& owned : scene.take(subtree))
    if (owned) graveyard_.push_back(std::move(owned));
}

void Engine::destroyNow(Component& c) {
  if (c.isDestroyed()) return;
  Lifecycle::destroy(c);
  auto& list = c.owner_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  TP_ASSERT(it != list.end(), "a component is missing from its object's list");
  // Tested again because a release build does not evaluate the assertion.
  if (it != list.end()) {
    componentGraveyard_.push_back(std::move(*it));
    list.erase(it);
    c.owner_->forgetFound();
  }
}

void Engine::unload(Scene& scene) {
  // Systems hear of the unloading while the scene's objects are all still there.
  for (auto& s : systems_) s->sceneUnloading(scene);
  // A copy, since callbacks run by the loop may change the scene's own list of roots.
  std::vector<Node*> roots = scene.roots_;
  for (Node* r : roots) Lifecycle::destroy(r->gameObject());
}

void Engine::replaceActiveScene(std::unique_ptr<Scene> scene) {
  unload(*active_);
  active_->live_ = false;
  // The old scene is kept until freeGraveyard, since the code asking for the change may belong to
  // it.
  sceneGraveyard_.push_back(std::move(active_));
  active_ = std::move(scene);
  // Live before its objects are activated, so a setEnabled from their awake takes effect at once.
  active_->live_ = true;
  std::vector<Node*> roots = active_->roots_;
  for (Node* r : roots) Lifecycle::activate(r->gameObject());
  for (auto& s : systems_) s->sceneStarted(*active_);
}

void Engine::compactComponents() {
  if (Component::endedCount() == compactedAt_) return;  // every entry still lives
  compactedAt_ = Component::endedCount();
  for (auto* list : {&fixedUpdates_, &updates_, &lateUpdates_})
    std::erase_if(*list, [](const Entry& e) { return !e.token->alive; });
}

// Erases list entries and frees components, so it must not run while a callback list is being
// walked; step calls it last.
void Engine::freeGraveyard() {
  compactComponents();
  std::erase_if(pendingStarts_, [](const Ref<Component>& r) { return !r; });
  componentGraveyard_.clear();
  graveyard_.clear();
  sceneGraveyard_.clear();
}

}  // namespace tp
