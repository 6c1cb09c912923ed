// SPDX-License-Identifier: MIT
#include "platform/nav/nav_query.h"

#include <array>

#include "platform/nav/nav_query_detour.h"

namespace tp {
namespace {

/// Search nodes: enough for any path across a house-sized mesh.
constexpr int kMaxSearchNodes = 8192;
// Room for corners in findPath, a separate limit from kMaxPathPolys, which bounds the polygons.
constexpr int kMaxCorners = 256;

}  // namespace

const char* toString(NavPathStatus status) {
  switch (status) {
    case NavPathStatus::Complete: return "complete";
    case NavPathStatus::Partial: return "destination unreachable";
    case NavPathStatus::StartOffMesh: return "start is off the navmesh";
    case NavPathStatus::EndOffMesh: return "destination is off the navmesh";
    case NavPathStatus::NoMesh: return "there is no navmesh";
  }
  // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
  // warn when a new enumerator is not handled.
  return "?";
}

float NavPath::length() const {
  float total = 0.0f;
  // Starting at 1 pairs each corner with the one before it, so an empty list or a lone corner
  // gives 0.
  for (std::size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
  return total;
}

NavQuery::NavQuery(const NavMesh& mesh, glm::vec3 searchExtents) : impl_(std::make_unique<Impl>()) {
  impl_->mesh = &mesh;
  // nearest rejects a point whose offset exceeds these sizes, so a negative size would reject
  // everything.
  impl_->extents = glm::abs(searchExtents);
  impl_->query.reset(dtAllocNavMeshQuery());
  // init only fails on allocation failure; the query then finds nothing.
  impl_->query->init(mesh.impl().mesh.get(), kMaxSearchNodes);
  // A polygon is searched when it carries this flag; the zero exclude mask bars none.
  impl_->filter.setIncludeFlags(kNavWalkFlag);
  impl_->filter.setExcludeFlags(0);
}

// Impl is incomplete in the header, so its unique_ptr must be destroyed here.
NavQuery::~NavQuery() = default;

std::optional<glm::vec3> NavQuery::nearestPoint(glm::vec3 p) const {
  glm::vec3 onMesh(0.0f);
  if (!impl_->nearest(p, onMesh)) return std::nullopt;
  return onMesh;
}

NavPath NavQuery::findPath(glm::vec3 from, glm::vec3 to) const {
  NavPath path;
  glm::vec3 start(0.0f), end(0.0f);
  const dtPolyRef startRef = impl_->nearest(from, start);
  if (!startRef) {
    path.status = NavPathStatus::StartOffMesh;
    return path;
  }
  const dtPolyRef endRef = impl_->nearest(to, end);
  if (!endRef) {
    path.status = NavPathStatus::EndOffMesh;
    return path;
  }
  std::array<dtPolyRef, kMaxPathPolys> polys{};
  int npolys = 0;
  const dtNavMeshQuery& q = *impl_->query;
  q.findPath(startRef, endRef, ptr(start), ptr(end), &impl_->filter, polys.data(), &npolys, kMaxPathPolys);
  // Even without polygons the caller gets the start's point on the mesh as a single corner.
  if (npolys == 0) {
    path.status = NavPathStatus::Partial;
    path.corners = {start};
    return path;
  }
  // Detour ends at the polygon nearest the goal when it cannot get there, and also stops when the
  // buffer is full. In both cases the last polygon differs from endRef.
  path.status = polys[npolys - 1] == endRef ? NavPathStatus::Complete : NavPathStatus::Partial;
  // Pulls the end back onto the last polygon reached; otherwise the straight path would aim at a
  // point outside its corridor.
  if (!path.complete()) q.closestPointOnPoly(polys[npolys - 1], ptr(to), ptr(end), nullptr);

  std::array<float, kMaxCorners * 3> corners{};
  int ncorners = 0;
  q.findStraightPath(ptr(start), ptr(end), polys.data(), npolys, corners.data(), nullptr, nullptr, &ncorners,
                     kMaxCorners);
  path.corners.reserve(ncorners);
  // Corners are packed as x, y, z, so corner 2 sits at indices 6, 7 and 8.
  for (int i = 0; i < ncorners; ++i) path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
  return path;
}

glm::vec3 NavQuery::searchExtents() const { return impl_->extents; }
const NavMesh& NavQuery::mesh() const { return *impl_->mesh; }

}  // namespace tp
