// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/guard.h"

namespace tp {

/// Calls `call` on every component of `object` (while it is active in the
/// hierarchy and `stillValid()` holds), each inside the callback guard under
/// the name `callback`. Components added by a call wait for the next event;
/// destroyed ones are skipped.
template <class F, class V>
void notifyComponents(GameObject& object, const char* callback, V&& stillValid, F&& call) {
  if (!object.activeInHierarchy()) return;
  std::vector<Ref<Component>> receivers;
  for (const auto& c : object.components()) receivers.emplace_back(c.get());
  for (const auto& r : receivers) {
    Component* c = r.get();
    if (!c) continue;
    if (!stillValid() || !object.activeInHierarchy()) return;
    guarded({&object, c, callback}, [&] { call(*c); });
  }
}

/// Whether a live component of `object` overrides the trigger callback `callback`
/// (a Component::TriggerCallbacks bit).
inline bool hearsTrigger(const GameObject& object, unsigned char callback) {
  for (const auto& c : object.components())
    if (c->hearsTrigger(callback) && !c->isDestroyed()) return true;
  return false;
}

/// notifyComponents for a trigger callback: components whose type leaves it as
/// Component's empty one are not called, which is all it would have done.
template <class F, class V>
void notifyTrigger(GameObject& object, const char* callback, unsigned char bit, V&& stillValid, F&& call) {
  if (!object.activeInHierarchy() || !hearsTrigger(object, bit)) return;
  std::vector<Ref<Component>> receivers;
  for (const auto& c : object.components())
    if (c->hearsTrigger(bit)) receivers.emplace_back(c.get());
  for (const auto& r : receivers) {
    Component* c = r.get();
    if (!c) continue;
    if (!stillValid() || !object.activeInHierarchy()) return;
    guarded({&object, c, callback}, [&] { call(*c); });
  }
}

}  // namespace tp
