// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// The side of a two-sided door a zone stands on. The member names are also
/// the door controller's bools that swing the door towards that side.
enum class Door : std::int32_t { DoorInside = 0, DoorOutside = 1 };

/// Where the player stands relative to a door (scene data only).
enum class PlayerPosition : std::int32_t { Inside = 0, OutSide = 1 };

/// The one list of Door's member names.
const std::vector<std::pair<std::string, Door>>& doorMembers();
const std::vector<std::pair<std::string, PlayerPosition>>& playerPositionMembers();

/// The animation bool that swings the door towards `side`.
const std::string& doorParameter(Door side);
