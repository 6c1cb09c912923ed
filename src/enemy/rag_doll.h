// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// Lets a ragdoll model go limp: a random 1 to 4 seconds after its first
/// frame it switches off the Animator of its own object (every frame from
/// then on), and a RagdollRig on the model lets its bones fall.
class RagDoll : public tp::Component {
 public:
  float time = 0;
  float counter = 0;

  void start() override;
  void update() override;
  static void bind(tp::Binder<RagDoll>& b);
};
