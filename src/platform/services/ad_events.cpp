// SPDX-License-Identifier: MIT
#include "platform/services/ad_events.h"

#include <exception>

#include "platform/core/log.h"

namespace tp::services {
namespace {

// Both fireAdEvent() overloads skip an unset handler and run a set one inside guarded(), which
// logs a std::exception with its text and anything else thrown without one.
template <class Call>
void guarded(std::string_view event, Call&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    tp::error("ad event " + std::string(event) + ": handler failed: " + e.what());
  } catch (...) {
    tp::error("ad event " + std::string(event) + ": handler failed");
  }
}

}  // namespace

void fireAdEvent(std::string_view event, std::function<void()> handler) {
  // Capturing by reference is enough, as guarded() makes the call before it returns.
  if (handler) guarded(event, [&] { handler(); });
}

void fireAdEvent(std::string_view event, std::function<void(const std::string&)> handler,
                 const std::string& message) {
  if (handler) guarded(event, [&] { handler(message); });
}

}  // namespace tp::services
