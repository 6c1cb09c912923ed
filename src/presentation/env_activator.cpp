// SPDX-License-Identifier: MIT
#include "presentation/env_activator.h"

#include "platform/core/game_object.h"
#include "platform/reflect/registry.h"

// Activates the object in `Env` during awake(), so the reference must be set by then.
void EnvActivator::awake() { Env->setActive(true); }

void EnvActivator::bind(tp::Binder<EnvActivator>& b) { b.field("Env", &EnvActivator::Env); }

TP_REGISTER_COMPONENT(EnvActivator);
