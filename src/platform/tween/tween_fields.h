// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/reflect/binder_fwd.h"
#include "platform/tween/ease.h"

namespace tp {

/// Names EaseType and LoopType for a component's fields and operations, as
/// the tween library spells them: "linear", "easeInOutSine", ... and "none",
/// "loop", "pingPong" (scene files may also give the loop as 0, 1 or 2).
template <class T>
void bindTweenEnumerations(Binder<T>& b) {
  std::vector<std::pair<std::string, EaseType>> eases;
  for (int i = 0; i <= static_cast<int>(EaseType::Punch); ++i)
    eases.emplace_back(easeTypeName(static_cast<EaseType>(i)), static_cast<EaseType>(i));
  std::vector<std::pair<std::string, LoopType>> loops;
  for (LoopType l : {LoopType::None, LoopType::Loop, LoopType::PingPong}) loops.emplace_back(loopTypeName(l), l);
  b.template enumeration<EaseType>("EaseType", std::move(eases));
  b.template enumeration<LoopType>("LoopType", std::move(loops));
}

}  // namespace tp
