// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"

/// The component of type T on `object` (or, with `inChildren`, on it or a
/// descendant); throws tp::MissingReference naming the object and the type
/// when there is none, so the callback stops there with one clear line.
template <class T>
T& requireComponent(tp::GameObject& object, bool inChildren = false) {
  T* found = inChildren ? object.getComponentInChildren<T>(true) : object.getComponent<T>();
  if (!found)
    throw tp::MissingReference("object '" + object.name() + "' has no " + tp::demangledTypeName(typeid(T).name()));
  return *found;
}

/// The target of the scene field `field`; throws tp::MissingReference naming
/// the field when the scene left it empty or its target was destroyed.
template <class T>
T& requireField(const tp::Ref<T>& ref, const char* field) {
  if (T* target = ref.get()) return *target;
  throw tp::MissingReference(std::string(field) + (ref.token() ? " was destroyed" : " is not set"));
}
