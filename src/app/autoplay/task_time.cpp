// SPDX-License-Identifier: MIT
#include "app/autoplay/task_time.h"

#include <string_view>

#include "interaction/trigger_enter_event.h"
#include "platform/core/game_object.h"

namespace tp::app {

// Reads the wait off the zone's TriggerEnterEvent, and gives nothing when the component is
// missing, its mode is not generic, or a single one of its call labels ends in ".ControlsOff".
std::optional<double> taskSeconds(const GameObject& zone) {
  const auto* task = zone.getComponent<TriggerEnterEvent>();
  if (!task || task->mode != TriggerEnterEvent::Mode::generic) return std::nullopt;
  for (const auto& call : task->TriggerEvents.calls())
    if (std::string_view(call.label).ends_with(".ControlsOff")) return std::nullopt;
  return task->waitTime;
}

}  // namespace tp::app
