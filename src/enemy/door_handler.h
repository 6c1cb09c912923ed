// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class Animator;
}  // namespace tp

/// An automatic door (the garage's), on its trigger zone: a "Player" or "in"
/// object entering plays "AutomaticDoor" on `anim` (open), one leaving plays
/// "AutomaticDoor1" (close). No button.
class doorHandler : public tp::Component {
 public:
  tp::Ref<tp::Animator> anim;

  void onTriggerEnter(tp::Collider& other) override;
  void onTriggerExit(tp::Collider& other) override;
  static void bind(tp::Binder<doorHandler>& b);

 private:
  void playFor(const tp::Collider& other, const char* state);
};
