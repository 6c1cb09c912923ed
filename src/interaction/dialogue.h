// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// Shows and speaks one fixed line while its object is active: activation
/// opens the dialogue panel, types the line into it and speaks it (the
/// panel stays open); deactivation closes the panel if it still exists.
///
/// Scene data: {"type": "Dialogue", "_Dialogue": "Where are my keys?"}
class Dialogue : public tp::Component {
 public:
  /// The line, bound as "_Dialogue" (a leading underscore and capital are reserved in C++).
  std::string line;

  void onEnable() override;
  void onDisable() override;
  static void bind(tp::Binder<Dialogue>& b);
};
