// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class ParticleSystem;
}  // namespace tp

/// Plays the particle effects that event lists pass it: partPlay and
/// partPlayLoop both play the given effect (an object without one stops the
/// call with one error line).
///
/// Scene data: {"type": "particleManager"}; a wired call:
///   {"target": <its object>, "component": "particleManager", "op": "partPlay", "arg": {"id": "<effect>"}}
class particleManager : public tp::Component {
 public:
  void partPlay(tp::ParticleSystem& part);
  void partPlayLoop(tp::ParticleSystem& part);

  static void bind(tp::Binder<particleManager>& b);
};
