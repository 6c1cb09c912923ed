// SPDX-License-Identifier: MIT
// Private to the services module: delivering an ad event to the game's handler.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace tp::services {

/// Calls a copy of `handler` (so that it may replace itself) if it is set. An exception it
/// throws is logged as one error line naming the event and goes no further.
void fireAdEvent(std::string_view event, std::function<void()> handler);
void fireAdEvent(std::string_view event, std::function<void(const std::string&)> handler,
                 const std::string& message);

}  // namespace tp::services
