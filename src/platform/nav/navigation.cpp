// SPDX-License-Identifier: MIT
#include "platform/nav/navigation.h"

#include "platform/nav/nav_system.h"

namespace tp {

// Passes game code's calls on to the running engine's NavSystem, where asking for the query may
// first build an out-of-date navmesh, so even hasNavMesh() can cost a build; a null query becomes
// an empty optional, a NoMesh path or false.
std::optional<glm::vec3> Navigation::nearestPoint(glm::vec3 position) {
  const NavQuery* query = NavSystem::get().query();
  return query ? query->nearestPoint(position) : std::nullopt;
}

NavPath Navigation::findPath(glm::vec3 from, glm::vec3 to) {
  if (const NavQuery* query = NavSystem::get().query()) return query->findPath(from, to);
  NavPath none;
  none.status = NavPathStatus::NoMesh;
  return none;
}

bool Navigation::reachable(glm::vec3 from, glm::vec3 to) { return findPath(from, to).complete(); }
bool Navigation::hasNavMesh() { return NavSystem::get().query() != nullptr; }
bool Navigation::rebuild() { return NavSystem::get().rebuild(); }
bool Navigation::rebuildArea(glm::vec3 min, glm::vec3 max) { return NavSystem::get().rebuildArea(min, max); }

}  // namespace tp
