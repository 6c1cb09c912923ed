// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

namespace tp::app {

/// trespass bake-navmesh: builds the navmeshes a scene's levels start with and
/// writes them to assets/navmesh/<scene>.navmesh (see NavBake).
int bakeNavmeshMain(const std::vector<std::string>& args);

}  // namespace tp::app
