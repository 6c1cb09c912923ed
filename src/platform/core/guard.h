// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <string_view>

namespace tp {

class Component;
class GameObject;

/// Where a guarded callback runs, for its error line.
struct CallSite {
  const GameObject* object = nullptr;
  const Component* component = nullptr;
  std::string_view callback;
};

/// "Object/Type.callback" for log lines.
std::string describe(const CallSite& site);

/// Runs `fn` inside the callback guard: an exception (a missing reference, an
/// index outside a list, bad scene data) aborts this callback only and is
/// logged as one error line naming the object, component and callback.
/// Returns false when the callback threw.
template <class F>
bool guarded(const CallSite& site, F&& fn);

void reportCallbackError(const CallSite& site, std::string_view what);

}  // namespace tp

#include <exception>

template <class F>
bool tp::guarded(const CallSite& site, F&& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    reportCallbackError(site, e.what());
  } catch (...) {
    reportCallbackError(site, "unknown exception");
  }
  return false;
}
