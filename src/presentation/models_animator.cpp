// SPDX-License-Identifier: MIT
#include "presentation/models_animator.h"

#include "flow/require.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/node.h"
#include "platform/reflect/registry.h"

// Offers operations that switch an Animator's bool parameters and place the object on a marker.
// Both switches go through setBool(), which reads `model` and so needs start() to have run; the
// placement uses only the own node.
void ModelsAnimator::start() { model = &gameObject(); }

void ModelsAnimator::setBool(const std::string& anim, bool value) { requireComponent<tp::Animator>(*model).setBool(anim, value); }

void ModelsAnimator::Animationtrue(std::string anim) { setBool(anim, true); }

void ModelsAnimator::Animationfalse(std::string anim) { setBool(anim, false); }

// Copies the marker's pose once, so later moves of the marker are not followed.
void ModelsAnimator::ModelPositionAndRotation(tp::Node& DummyPosition) {
  node().setPositionAndRotation(DummyPosition.position(), DummyPosition.rotation());
}

void ModelsAnimator::bind(tp::Binder<ModelsAnimator>& b) {
  b.op("Animationtrue", &ModelsAnimator::Animationtrue)
      .op("Animationfalse", &ModelsAnimator::Animationfalse)
      .op("ModelPositionAndRotation", &ModelsAnimator::ModelPositionAndRotation);
}

TP_REGISTER_COMPONENT(ModelsAnimator);
