// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// Switches the scene's fog on (the render settings' fog flag) each time it
/// is activated; nothing switches it off again.
///
/// Scene data: {"type": "Call"}
class Call : public tp::Component {
 public:
  void onEnable() override;
  static void bind(tp::Binder<Call>& b);
};
