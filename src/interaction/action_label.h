// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// What the action button says while it acts for the zone on this object
/// (see ActionButtonZone); a zone without one says "Use". A door's zone says
/// `whileOpen` instead while its door stands open, for then a press shuts it
/// (`text` without one).
///
/// Scene data: {"type": "ActionLabel", "text": "Open fridge", "whileOpen": "Close fridge"}
class ActionLabel : public tp::Component {
 public:
  std::string text;
  std::string whileOpen;

  static void bind(tp::Binder<ActionLabel>& b);
};
