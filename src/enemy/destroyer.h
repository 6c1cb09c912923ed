// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// A zone that destroys the object of every collider entering it.
class DESTROYER : public tp::Component {
 public:
  void onTriggerEnter(tp::Collider& other) override;
  static void bind(tp::Binder<DESTROYER>& b);
};
