// SPDX-License-Identifier: MIT
#include "platform/core/lifecycle.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/guard.h"

namespace tp {
namespace {

void call(Component& c, const char* name, void (Component::*fn)()) {
  guarded({&c.gameObject(), &c, name}, [&] { (c.*fn)(); });
}

}  // namespace

void Lifecycle::enable(Component& c) {
  GameObject& o = c.gameObject();
  if (c.isDestroyed() || !o.activeInHierarchy_) return;
  if (!c.awoken_) {
    // Set before the call, so that an awake which switches its object off and on again does not
    // run twice.
    c.awoken_ = true;
    call(c, "awake", &Component::awake);
  }
  // Checked again because awake may have destroyed or disabled the component or deactivated its
  // object.
  if (c.isDestroyed() || !o.activeInHierarchy_ || !c.enabled_ || c.enableCalled_) return;
  c.enableCalled_ = true;
  call(c, "onEnable", &Component::onEnable);
  if (!c.started_ && Engine::exists()) Engine::current().queueStart(c);
}

void Lifecycle::disable(Component& c) {
  // Pairs each onDisable with an earlier onEnable.
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  call(c, "onDisable", &Component::onDisable);
}

void Lifecycle::activate(GameObject& o) {
  if (o.isDestroyed() || !o.activeSelf_ || o.activeInHierarchy_ || !o.scene_->live_) return;
  Node* parent = o.node_.parent();
  if (parent && !parent->gameObject().activeInHierarchy_) return;
  o.activeInHierarchy_ = true;
  // Indexed because a callback may add components and so reallocate the list.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    if (!o.activeInHierarchy_) return;
    enable(*o.components_[i]);
  }
  // Works on a copy, since callbacks may reparent children; those moved elsewhere are skipped by
  // the parent check below.
  std::vector<Node*> children = o.node_.children();
  auto token = o.lifeToken();
  for (Node* child : children) {
    if (!token->alive || !o.activeInHierarchy_) return;
    if (child->parent() == &o.node_) activate(child->gameObject());
  }
}

void Lifecycle::deactivate(GameObject& o) {
  if (!o.activeInHierarchy_) return;
  // Cleared before the callbacks, so a child cannot be reactivated under this object from an
  // onDisable.
  o.activeInHierarchy_ = false;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    disable(c);
    if (Engine::exists()) Engine::current().sequences().stopAll(c);
  }
  std::vector<Node*> children = o.node_.children();
  for (Node* child : children)
    if (child->parent() == &o.node_) deactivate(child->gameObject());
}

void Lifecycle::destroy(Component& c) {
  if (c.isDestroyed()) return;
  disable(c);
  if (Engine::exists()) {
    // Needed here too, because disable alone leaves sequences running.
    Engine::current().sequences().stopAll(c);
    Engine::current().cancelInvoke(c, {});
  }
  if (c.awoken_) call(c, "onDestroy", &Component::onDestroy);
  // Ends the token after onDestroy, so the component still counts as alive inside its last
  // callback.
  c.token_->alive = false;
  ++Component::ended_;
}

void Lifecycle::destroy(GameObject& o) {
  if (o.isDestroyed()) return;
  // The whole subtree gets its onDisable calls before the first onDestroy; children are then
  // destroyed before this object's own components.
  deactivate(o);
  std::vector<Node*> children = o.node_.children();
  for (Node* child : children) destroy(child->gameObject());
  for (size_t i = 0; i < o.components_.size(); ++i) destroy(*o.components_[i]);
  o.token_->alive = false;
}

}  // namespace tp
