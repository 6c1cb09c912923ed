// SPDX-License-Identifier: MIT
#include "presentation/call.h"

#include "platform/reflect/registry.h"
#include "platform/render/render_settings.h"

// Sets the global fog flag on each enable; no field is bound.
void Call::onEnable() { tp::RenderSettings::fog = true; }

void Call::bind(tp::Binder<Call>&) {}

TP_REGISTER_COMPONENT(Call);
