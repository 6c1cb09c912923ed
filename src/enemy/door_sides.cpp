// SPDX-License-Identifier: MIT
#include "enemy/door_sides.h"

#include <stdexcept>

// Holds the member names of both enums in static tables, built on the first call and returned by
// reference, and looks a door's animation parameter up in the first of them.
const std::vector<std::pair<std::string, Door>>& doorMembers() {
  static const std::vector<std::pair<std::string, Door>> members{{"DoorInside", Door::DoorInside},
                                                                 {"DoorOutside", Door::DoorOutside}};
  return members;
}

const std::vector<std::pair<std::string, PlayerPosition>>& playerPositionMembers() {
  static const std::vector<std::pair<std::string, PlayerPosition>> members{{"Inside", PlayerPosition::Inside},
                                                                           {"OutSide", PlayerPosition::OutSide}};
  return members;
}

// The returned reference points into the static table, so callers may keep it.
const std::string& doorParameter(Door side) {
  for (auto& [name, member] : doorMembers())
    if (member == side) return name;
  // Reached only with a value outside the enum: a Door cast from 2 gives "no door side 2".
  throw std::invalid_argument("no door side " + std::to_string(static_cast<int>(side)));
}
