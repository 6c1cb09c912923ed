// SPDX-License-Identifier: MIT
#pragma once
#include <stdexcept>
#include <string>

#include "platform/core/engine.h"

namespace tp::test {

/// The object at `path` in the active scene; throws when there is none.
inline GameObject& objectAt(const std::string& path) {
  GameObject* o = Engine::current().activeScene().findByPath(path);
  if (!o) throw std::logic_error("no object at " + path);
  return *o;
}

/// The T on the object at `path`; throws when there is none.
template <class T>
T& componentAt(const std::string& path) {
  T* c = objectAt(path).getComponent<T>();
  if (!c) throw std::logic_error("no component at " + path);
  return *c;
}

}  // namespace tp::test
