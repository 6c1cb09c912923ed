// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_args.h"
#include "platform/tween/tween_fields.h"

/// What ScaleHelper, RotateHelper and ScaleUp hand to the tween library with
/// their target: the ease curve, the loop and the duration in seconds. With
/// no scene values a tween runs linearly over 1 second, once.
class TweenArguments : public tp::Component {
 public:
  tp::EaseType easeType = tp::EaseType::Linear;
  tp::LoopType loopType = tp::LoopType::None;
  float time = 1;

  /// The argument table {key: target, "easeType", "looptype", "time"}.
  [[nodiscard]] tp::TweenArgs tweenArgs(std::string key, tp::TweenValue target) const {
    return tp::TweenArgs{{std::move(key), std::move(target)}, {"easeType", easeType}, {"looptype", loopType}, {"time", time}};
  }

 protected:
  /// Binds "easeType", "loopType" and "time"; a helper calls it after its own target field.
  template <class T>
  static void bindTweenArguments(tp::Binder<T>& b) {
    tp::bindTweenEnumerations(b);
    b.field("easeType", &TweenArguments::easeType).field("loopType", &TweenArguments::loopType).field("time", &TweenArguments::time);
  }
};
