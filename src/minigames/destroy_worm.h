// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// Logs its object's name every frame the pointer hovers over its collider.
class destroyWorm : public tp::Component {
 public:
  void onPointerOver(const tp::PointerEvent& e) override;
  static void bind(tp::Binder<destroyWorm>& b);
};
