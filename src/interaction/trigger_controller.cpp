// SPDX-License-Identifier: MIT
#include "interaction/trigger_controller.h"

#include <string>

#include "flow/game_manager.h"
#include "flow/require.h"
#include "interaction/action_button_zone.h"
#include "platform/core/log.h"
#include "platform/physics/shape_colliders.h"
#include "platform/reflect/registry.h"

// Counts zone tasks across the level and fires closing events when the shared triggerCount reaches
// this zone's counter. Entry and direct calls of callCoRoutine both lead to invokefunction, but
// only entry switches the collider off, so each direct call runs and counts the task again.
void triggerController::onTriggerEnter(tp::Collider& other) {
  if (!ActionButtonZone::hasTag(other, "Player") && !ActionButtonZone::hasTag(other, "Cycle")) return;
  requireComponent<tp::BoxCollider>(gameObject()).setEnabled(false);
  callCoRoutine();
}

void triggerController::callCoRoutine() { startSequence("invokefunction", invokefunction()); }

void triggerController::TransformReset(tp::Ref<tp::Node> tr) { tr->setPosition(glm::vec3(0)); }

tp::Sequence triggerController::invokefunction() {
  TriggerEvents.invoke();
  co_await tp::wait(waitTime);
  int& count = GameManager::instance->triggerCount;
  // Counted after the wait, so zones whose waits overlap are ranked by when their waits end, not
  // by when they were entered. With counter 3, the results 1 and 2 fire waitEvent, 3 fires
  // waitEvent and later endEvents, and 4 fires neither.
  count += 1;
  if (count > counter) co_return;
  waitEvent.invoke();
  if (count < counter) {
    tp::log(std::to_string(count));
    co_return;
  }
  co_await tp::wait(waitTime);
  endEvents.invoke();
  tp::log(std::to_string(GameManager::instance->triggerCount));
}

void triggerController::bind(tp::Binder<triggerController>& b) {
  b.field("TriggerEvents", &triggerController::TriggerEvents)
      .field("waitEvent", &triggerController::waitEvent)
      .field("endEvents", &triggerController::endEvents)
      .field("waitTime", &triggerController::waitTime)
      .field("counter", &triggerController::counter);
  b.op("callCoRoutine", &triggerController::callCoRoutine).op("TransformReset", &triggerController::TransformReset);
  b.sequence("invokefunction", &triggerController::invokefunction);
}

TP_REGISTER_COMPONENT(triggerController);
