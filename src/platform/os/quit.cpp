// SPDX-License-Identifier: MIT
#include "platform/os/quit.h"

#include <atomic>
#include <mutex>

#include "platform/core/log.h"

namespace tp::os {
namespace {

// Keeps one process-wide quit flag and an optional callback to announce it.
std::atomic<bool> requested{false};

struct CallbackState {
  std::mutex mutex;
  std::function<void()> callback;
};

CallbackState& callbackState() {
  static CallbackState s;
  return s;
}

}  // namespace

void requestQuit() {
  // The exchange returns the old value, so when several threads ask at once just one goes on to
  // log and call back; clearQuitRequest() makes the next request count again.
  if (requested.exchange(true)) return;
  tp::log("quit requested");
  std::function<void()> callback;
  {
    std::lock_guard lock(callbackState().mutex);
    callback = callbackState().callback;
  }
  if (callback) callback();  // outside the lock: it may ask about the request itself
}

bool quitRequested() { return requested.load(); }

void clearQuitRequest() { requested.store(false); }

void setQuitCallback(std::function<void()> callback) {
  std::lock_guard lock(callbackState().mutex);
  callbackState().callback = std::move(callback);
}

}  // namespace tp::os
