// SPDX-License-Identifier: MIT
#include "enemy/enemy_debug.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace enemy_debug {
namespace {
// Gates the enemy's state log: setStateLog flips this shared flag and callers ask stateLog first,
// since logStateChange writes its line without checking the flag itself.
bool enabled = false;
}  // namespace

void setStateLog(bool on) { enabled = on; }
bool stateLog() { return enabled; }

void logStateChange(std::string_view from, std::string_view to, std::string_view why) {
  tp::log("enemy: frame " + std::to_string(tp::Time::frameCount()) + ": " + std::string(from) + " -> " +
          std::string(to) + " (" + std::string(why) + ")");
}

}  // namespace enemy_debug
