// SPDX-License-Identifier: MIT
#include "minigames/touch_handler.h"

#include <array>
#include <string_view>

#include "flow/game_manager.h"
#include "flow/require.h"
#include "minigames/healing_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/physics/shape_colliders.h"
#include "platform/reflect/registry.h"
#include "platform/render/particle_system.h"

namespace {

// Matches a press to a table row by object name and lets that row drive the reaction.
// onPointerDown() stores the row's step in `c`, and moved1() uses it after its waits to pick a
// bandage. Progress is counted in GameManager and shared by the tap objects, so `c` says which
// bandage to show while the counter says whether one shows at all.
struct TapObject {
  std::string_view name;
  const char* state;
  int step;
};

// The capsule shares the third bandage.
constexpr std::array<TapObject, 4> kTapObjects{{
    {"cube1", "move1", 1},
    {"cube2", "move2", 2},
    {"cube3", "move3", 3},
    {"Capsule", "move4", 3},
}};

constexpr int kBandagedSteps = 2;  // bandages show while triggerCount is at most this
// Compared after the increment, while kBandagedSteps is tested before it.
constexpr int kLastToolAt = 3;

}  // namespace

void touchHandler::awake() { GameManager::instance->triggerCount = 0; }

void touchHandler::onPointerDown(const tp::PointerEvent&) {
  for (const TapObject& tap : kTapObjects) {
    if (gameObject().name() != tap.name) continue;
    healingController::instance->hand->setActive(false);
    requireComponent<tp::BoxCollider>(gameObject()).setEnabled(false);
    requireComponent<tp::Animator>(gameObject()).play(tap.state);
    startSequence("moved1");
    // Set after the sequence is started but still in time, since moved1() first reads `c` after
    // both waits.
    c = tap.step;
  }
}

void touchHandler::bite() {
  healingController& heal = *healingController::instance;
  // `last` is read afresh on each call, so the two bites of one moved1() run can differ.
  if (heal.last) requireComponent<tp::Animator>(*heal.Player).setTrigger("bite");
}

tp::Sequence touchHandler::moved1() {
  co_await tp::wait(0.8);
  bite();
  co_await tp::wait(0.4);
  healingController& heal = *healingController::instance;
  int& count = GameManager::instance->triggerCount;
  // Steps count from 1 and the list from 0: cube2 has `c` = 2 and shows entry 1. Starting from 0,
  // the first three taps find counts 0, 1 and 2 and show a bandage; the fourth finds 3 and shows
  // none.
  if (count <= kBandagedSteps) heal.bandageShark.at(c - 1)->setActive(true);
  heal.explosion->play();
  ++count;
  if (count == kLastToolAt) heal.startSequence("lastItem");
  bite();
  endEvent.invoke();
}

void touchHandler::bind(tp::Binder<touchHandler>& b) {
  b.field("c", &touchHandler::c).field("endEvent", &touchHandler::endEvent);
  b.sequence("moved1", &touchHandler::moved1);
}

TP_REGISTER_COMPONENT(touchHandler);
