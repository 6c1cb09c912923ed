// SPDX-License-Identifier: MIT
#pragma once
#include <set>
#include <string>

namespace tp {
class Component;
class GameObject;
}

namespace tp::app {

class BotInput;

/// Plays whichever mini-game is running, by pointer paths worked out from its
/// component's fields: a tool dragged over its pieces, a button held until
/// its bar fills, tools dragged onto the wound, things tapped or hovered.
class MiniGamePlayer {
 public:
  /// The running mini-game's component (enabled, on an active object), or null.
  static Component* running();
  /// Queues the next gesture for `game`; returns a line saying what it does,
  /// or nothing when this game needs no gesture now.
  std::string play(Component& game, BotInput& input);

 private:
  std::string healing(Component& game, BotInput& input);

  std::set<const GameObject*> tapped_;  // the healing's blocks tapped so far
};

}  // namespace tp::app
