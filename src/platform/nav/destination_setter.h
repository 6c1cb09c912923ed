// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/ref.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {

class NavMeshAgent;

/// Sends the NavMeshAgent on its object after `target`: each frame, in the
/// engine's advance step just before the agents plan, the agent's destination
/// becomes the target node's position, so a moving target is followed. With
/// no target (or a destroyed one) the agent keeps its last destination. An
/// object without a NavMeshAgent gets one warning and nothing else.
///
/// Scene JSON: {"type": "AIDestinationSetter", "target": "<object id or path>"}.
class AIDestinationSetter : public Component {
 public:
  Ref<Node> target;

  /// Copies the target's position to the agent now; the navigation system calls it.
  void apply();

  void onEnable() override;
  void onDisable() override;
  static void bind(Binder<AIDestinationSetter>& b);

 private:
  Ref<NavMeshAgent> agent_;
  bool warned_ = false;
};

}  // namespace tp
