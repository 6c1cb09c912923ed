// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/ref.h"
#include "platform/ui/button.h"

/// Makes `owner`'s `skip` the only listener of the skip button's click: the
/// cutscene manager and the cutscene controllers share one on-screen button,
/// and whichever played last takes it over.
template <class T>
void bindSkipButton(tp::Button& button, T& owner, void (T::*skip)()) {
  tp::Ref<T> self(&owner);
  button.onClick.removeAllListeners();
  button.onClick.addListener([self, skip] { ((*self).*skip)(); });
}
