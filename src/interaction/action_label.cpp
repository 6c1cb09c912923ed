// SPDX-License-Identifier: MIT
#include "interaction/action_label.h"

#include "platform/reflect/registry.h"

// Makes both texts settable from scene data; one left empty counts as absent in
// ActionButtonZone::labelFor().
void ActionLabel::bind(tp::Binder<ActionLabel>& b) { b.field("text", &ActionLabel::text).field("whileOpen", &ActionLabel::whileOpen); }

TP_REGISTER_COMPONENT(ActionLabel);
