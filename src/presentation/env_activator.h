// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/binder_fwd.h"

/// Switches a level's environment on when it is created.
///
/// Scene data: {"type": "EnvActivator", "Env": <object>}
class EnvActivator : public tp::Component {
 public:
  tp::Ref<tp::GameObject> Env;

  void awake() override;
  static void bind(tp::Binder<EnvActivator>& b);
};
