// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// Covers the screen while the device is offline: every frame
/// `internetCheckerPanel` is active exactly while the platform reports the
/// internet as not reachable. The panel offers ExitGame().
///
/// Scene data: {"type": "InternetChecker", "internetCheckerPanel": <object>}
class InternetChecker : public tp::Component {
 public:
  tp::Ref<tp::GameObject> internetCheckerPanel;

  /// Quits the app.
  void ExitGame();

  void update() override;
  static void bind(tp::Binder<InternetChecker>& b);
};
