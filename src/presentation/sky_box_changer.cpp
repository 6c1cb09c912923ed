// SPDX-License-Identifier: MIT
#include "presentation/sky_box_changer.h"

#include "platform/reflect/registry.h"
#include "platform/render/render_settings.h"

// Writes a shared render setting on activation and keeps no record of the sky before it, so
// nothing here restores that one on deactivation.
void skyBoxChanger::onEnable() { tp::RenderSettings::skybox = skyOne; }

void skyBoxChanger::bind(tp::Binder<skyBoxChanger>& b) { b.field("skyOne", &skyBoxChanger::skyOne); }

TP_REGISTER_COMPONENT(skyBoxChanger);
