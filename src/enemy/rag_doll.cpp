// SPDX-License-Identifier: MIT
#include "enemy/rag_doll.h"

#include "flow/require.h"
#include "platform/anim/animator.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/reflect/registry.h"

// Adds up frame times in update() until they pass the delay drawn by start(), which overwrites a
// bound time; a bound counter above 0 shortens the wait.
void RagDoll::start() { time = tp::Random::range(1.0f, 4.0f); }

void RagDoll::update() {
  counter += static_cast<float>(tp::Time::deltaTime());
  // The Animator is looked up only after the delay, so a missing one shows up only then.
  if (counter > time) requireComponent<tp::Animator>(gameObject()).setEnabled(false);
}

void RagDoll::bind(tp::Binder<RagDoll>& b) { b.field("time", &RagDoll::time).field("counter", &RagDoll::counter); }

TP_REGISTER_COMPONENT(RagDoll);
