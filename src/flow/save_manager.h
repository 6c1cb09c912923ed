// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// The gameplay scene's access to the current level and the cash.
///
/// On creation it registers itself unless a live instance is registered
/// already (one whose scene was unloaded counts as absent); a later copy stays
/// in its scene unregistered. Reads and writes go to the stored settings at once.
class SaveManager : public tp::Component {
 public:
  /// The registered manager; tests false before any has been created or once
  /// its scene is gone.
  static tp::Ref<SaveManager> Instance() { return instance_; }

  /// The current level number ("Activity", 0 when absent).
  int Activity() const;
  void Activity(int value);
  /// The stored cash ("Cash", 0 when absent here).
  int Cash() const;
  /// Adds `value` to the stored cash (read with default 0): writing 50 twice
  /// to a store holding 1000 leaves 1100.
  void Cash(int value);

  /// Has no effect; the level controller calls it first when a level starts.
  void Init() {}

  void awake() override;
  static void bind(tp::Binder<SaveManager>& b);

 private:
  static tp::Ref<SaveManager> instance_;
};
