// SPDX-License-Identifier: MIT
#pragma once
#include <optional>

namespace tp {
class GameObject;
}

namespace tp::app {

/// How long pressing a zone's action keeps the player there, read off its
/// task as a player learns it by doing it once: a task that leaves the
/// controls on lasts its wait, after which the player walks on; one that
/// takes the controls away (a mini-game, a close-up) is not known here.
std::optional<double> taskSeconds(const GameObject& zone);

}  // namespace tp::app
