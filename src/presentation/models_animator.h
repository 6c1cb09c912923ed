// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class Node;
}  // namespace tp

/// Animation switches and placement for a model, called by event lists:
/// bool parameters of the own object's Animator on and off, and the own
/// node moved and turned onto a marker. Its object becomes `model` before
/// the first frame.
///
/// Scene data: {"type": "ModelsAnimator"} beside an Animator.
class ModelsAnimator : public tp::Component {
 public:
  /// Sets the bool parameter `anim` of the model's Animator to true.
  void Animationtrue(std::string anim);
  /// Sets the bool parameter `anim` of the model's Animator to false.
  void Animationfalse(std::string anim);
  /// Gives the own node the world position and rotation of `DummyPosition`.
  void ModelPositionAndRotation(tp::Node& DummyPosition);

  void start() override;
  static void bind(tp::Binder<ModelsAnimator>& b);

 private:
  void setBool(const std::string& anim, bool value);
  tp::Ref<tp::GameObject> model;
};
