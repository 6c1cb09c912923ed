// SPDX-License-Identifier: MIT
#include "platform/os/screen.h"

#include <mutex>

namespace tp::os {
namespace {

// One mutex guards the process-wide flag and the hook that applies it; both setters copy what they
// need under the lock.
struct ScreenState {
  std::mutex mutex;
  bool keepAwake = false;
  std::function<void(bool)> hook;
};

ScreenState& state() {
  static ScreenState s;
  return s;
}

}  // namespace

void setKeepScreenAwake(bool awake) {
  std::function<void(bool)> hook;
  {
    std::lock_guard lock(state().mutex);
    if (state().keepAwake == awake) return;
    state().keepAwake = awake;
    hook = state().hook;
  }
  // The lock is released by now, so the hook may call keepScreenAwake() without deadlocking on the
  // non-recursive mutex.
  if (hook) hook(awake);
}

bool keepScreenAwake() {
  std::lock_guard lock(state().mutex);
  return state().keepAwake;
}

void setKeepScreenAwakeHook(std::function<void(bool awake)> hook) {
  bool awake;
  {
    std::lock_guard lock(state().mutex);
    state().hook = hook;
    awake = state().keepAwake;
  }
  if (hook) hook(awake);
}

}  // namespace tp::os
