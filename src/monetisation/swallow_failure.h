// SPDX-License-Identifier: MIT
#pragma once
#include <exception>
#include <string>
#include <string_view>

#include "platform/core/log.h"

/// Runs `call` (a request to the ad placements or the analytics stream) so
/// that any failure inside it, a missing component included, is logged as
/// one warning naming `what` and goes no further: the caller carries on.
template <class F>
void swallowFailure(std::string_view what, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    tp::warning(std::string(what) + " failed: " + e.what());
  } catch (...) {
    tp::warning(std::string(what) + " failed");
  }
}
