// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// What the action button says while it acts for the zone on this object
/// (see ActionButtonZone); a zone without one says "Use".
///
/// Scene data: {"type": "ActionLabel", "text": "Open fridge"}
class ActionLabel : public tp::Component {
 public:
  std::string text;

  static void bind(tp::Binder<ActionLabel>& b);
};
