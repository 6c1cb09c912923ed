// SPDX-License-Identifier: MIT
#include "minigames/destroy_worm.h"

#include "platform/core/log.h"
#include "platform/reflect/registry.h"

// Writes name() to the log on a pointer-over event; bind exposes no fields or operations.
void destroyWorm::onPointerOver(const tp::PointerEvent&) { tp::log(name()); }

void destroyWorm::bind(tp::Binder<destroyWorm>&) {}

TP_REGISTER_COMPONENT(destroyWorm);
