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

}  // namespace tp
