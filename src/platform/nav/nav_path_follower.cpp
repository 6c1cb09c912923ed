// SPDX-License-Identifier: MIT
#include "platform/nav/nav_path_follower.h"

#include <array>
#include <cmath>

#include <DetourPathCorridor.h>

#include "platform/core/log.h"
#include "platform/nav/nav_query_detour.h"
#include "platform/nav/nav_text.h"

namespace tp {
namespace {

// Steers a point along a navmesh path held in a Detour path corridor. Each update takes the
// position from the caller or lets the follower simulate it, decides whether to plan again, and
// passes a held path to steer, which works out corners, remaining distance and velocities.
// setDestination and warp leave the planning to the next update. plan either fills the corridor or
// ends in fail, which clears the path and keeps the reason. The destination, mesh serial and
// revision recorded by the last plan are what update compares against to notice a change.
constexpr int kMaxCorners = 32;
/// A followed position this far from the corridor means a teleport or a push: plan again.
constexpr float kDivergence = 0.5f;
/// How far ahead a straighter line to the next corner but one is looked for, m.
constexpr float kOptimizeRange = 10.0f;

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float distanceXZ(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

glm::vec3 toVec(const float* p) { return {p[0], p[1], p[2]}; }

/// Moves `from` towards `to` by at most `step`.
glm::vec3 approach(const glm::vec3& from, const glm::vec3& to, float step) {
  // Returning the target itself when it is within reach avoids both overshoot and a division by
  // zero. From 0 towards 3 with a step of 0.5, the difference is scaled by 0.5 / 3 and the result
  // is 0.5.
  const glm::vec3 delta = to - from;
  const float len = glm::length(delta);
  return len <= step || len <= 0.0f ? to : from + delta * (step / len);
}

}  // namespace

// Defined here to keep Detour out of the header. valid changes together with hasPath_; clearing it
// leaves old polygons in path, so check one of the two before using the corridor.
struct NavPathFollower::Corridor {
  dtPathCorridor path;
  bool valid = false;
};

NavPathFollower::NavPathFollower() : corridor_(std::make_unique<Corridor>()) { corridor_->path.init(kMaxPathPolys); }
// Has to stand where Corridor is a complete type, because unique_ptr deletes it here.
NavPathFollower::~NavPathFollower() = default;

void NavPathFollower::setDestination(glm::vec3 destination) {
  // Comparisons with NaN are false, so a NaN destination would slip past the distance test that
  // triggers a new plan. The previous destination stays in force.
  if (!finite(destination)) {
    warning(navText("%s: ignored a destination that is not a finite point", label_.c_str()));
    return;
  }
  destination_ = destination;
  hasDestination_ = true;
}

void NavPathFollower::resetPath() {
  hasDestination_ = false;
  // With no status, the next destination is planned even if it lies within kRepathDistance of the
  // old one. Forgetting the logged failure lets the same reason be reported again.
  status_.reset();
  loggedFailure_.reset();
  clearPath();
}

// Leaves status_ alone: fail sets it just before calling this, and update needs it to time the
// retry. The infinite distance keeps a follower without a path from looking close to its goal.
void NavPathFollower::clearPath() {
  hasPath_ = false;
  corridor_->valid = false;
  desiredVelocity_ = glm::vec3(0.0f);
  velocity_ = glm::vec3(0.0f);
  remaining_ = std::numeric_limits<float>::infinity();
  corners_.clear();
  steeringTarget_ = position_;
}

void NavPathFollower::warp(glm::vec3 position) {
  if (!finite(position)) return;
  position_ = position;
  positionKnown_ = true;
  velocity_ = glm::vec3(0.0f);
  needsPlan_ = true;
}

bool NavPathFollower::arrived(const NavSteering& steering) const {
  // The floor makes a stopping distance of 0 attainable: 0.008 m left counts as arrived, 0.02 m
  // does not.
  return hasPath_ && remaining_ <= std::max(steering.stoppingDistance, kArriveEpsilon);
}

void NavPathFollower::update(const NavQuery* query, float dt, const NavSteering& steering,
                             std::optional<glm::vec3> follow) {
  if (follow && finite(*follow)) {
    position_ = *follow;
    positionKnown_ = true;
  }
  if (!hasDestination_) return clearPath();
  // No navmesh: whoever failed to build it has said why, once.
  if (!query) return clearPath();
  const NavMesh::Impl& mesh = query->mesh().impl();
  NavQuery::Impl& q = query->impl();
  // The corridor stores polygon references that belong to one state of one mesh, so this test must
  // come before the corridor is touched below.
  if (plannedMesh_ != mesh.serial || plannedRevision_ != mesh.revision) needsPlan_ = true;
  // Measured from the last planned destination, not from last frame's, so slow drift adds up: at
  // 0.03 m per frame the fourth frame reaches 0.12 m and plans again.
  if (!status_ || glm::distance(destination_, plannedDestination_) > kRepathDistance) needsPlan_ = true;
  // Counts time only after a plan has failed. With a dt of 0.125 s the fourth update reaches 0.5 s
  // and tries again.
  if (!hasPath_ && status_) {
    sinceFailure_ += dt;
    if (sinceFailure_ >= kRetryInterval) needsPlan_ = true;
  }
  if (corridor_->valid && follow && !needsPlan_) {
    // The corridor's start slides along the mesh towards the body and is held back at mesh edges,
    // so a large gap afterwards means the body went somewhere the corridor did not. Height is left
    // out because the pivot may sit above the mesh.
    corridor_->path.movePosition(ptr(position_), q.query.get(), &q.filter);
    if (distanceXZ(toVec(corridor_->path.getPos()), position_) > kDivergence) needsPlan_ = true;
  }
  if (needsPlan_) {
    plan(*query);
  } else if (corridor_->valid && destination_ != plannedDestination_) {
    // A small move of the destination: slide the path's end along the mesh.
    corridor_->path.moveTargetPosition(ptr(destination_), q.query.get(), &q.filter);
  }
  if (hasPath_) steer(*query, dt, steering, !follow);
}

void NavPathFollower::plan(const NavQuery& query) {
  const NavMesh::Impl& mesh = query.mesh().impl();
  NavQuery::Impl& q = query.impl();
  // The request and the mesh state are recorded before anything can fail; otherwise a failing plan
  // would run again each frame instead of waiting for kRetryInterval.
  needsPlan_ = false;
  sinceFailure_ = 0.0f;
  plannedDestination_ = destination_;
  plannedMesh_ = mesh.serial;
  plannedRevision_ = mesh.revision;
  corridor_->valid = false;
  hasPath_ = false;
  if (!positionKnown_) return fail(NavPathStatus::StartOffMesh, "its position is not known");

  glm::vec3 start(0.0f), end(0.0f);
  const dtPolyRef startRef = q.nearest(position_, start);
  if (!startRef) return fail(NavPathStatus::StartOffMesh, "the agent is off the navmesh");
  const dtPolyRef endRef = q.nearest(destination_, end);
  if (!endRef) return fail(NavPathStatus::EndOffMesh, "the destination is off the navmesh");
  std::array<dtPolyRef, kMaxPathPolys> polys{};
  int npolys = 0;
  q.query->findPath(startRef, endRef, ptr(start), ptr(end), &q.filter, polys.data(), &npolys, kMaxPathPolys);
  // When the goal can't be reached, Detour still returns polygons leading to the nearest one it
  // found. Comparing the last polygon catches that, and also a corridor cut off at kMaxPathPolys.
  if (npolys == 0 || polys[npolys - 1] != endRef)
    return fail(NavPathStatus::Partial, "no path on the navmesh leads there");

  // reset sets the corridor's start position, which setCorridor does not, so it has to come first.
  corridor_->path.reset(startRef, ptr(start));
  corridor_->path.setCorridor(ptr(end), polys.data(), npolys);
  corridor_->path.optimizePathTopology(q.query.get(), &q.filter);
  corridor_->valid = true;
  hasPath_ = true;
  status_ = NavPathStatus::Complete;
  loggedFailure_.reset();
}

void NavPathFollower::fail(NavPathStatus status, const char* reason) {
  status_ = status;
  clearPath();
  // Retries that fail for the same reason stay quiet; a successful plan or resetPath clears this
  // memory.
  if (loggedFailure_ == status) return;
  loggedFailure_ = status;
  warning(navText("%s: cannot go to (%.2f, %.2f, %.2f): %s; standing still", label_.c_str(), double(destination_.x),
                  double(destination_.y), double(destination_.z), reason));
}

void NavPathFollower::steer(const NavQuery& query, float dt, const NavSteering& steering, bool simulate) {
  NavQuery::Impl& q = query.impl();
  dtPathCorridor& path = corridor_->path;
  if (simulate) {
    // Last frame's velocity carries the follower on, kept on the mesh.
    if (dt > 0.0f && glm::length(velocity_) > 0.0f) {
      const glm::vec3 next = toVec(path.getPos()) + velocity_ * dt;
      path.movePosition(ptr(next), q.query.get(), &q.filter);
    }
    position_ = toVec(path.getPos());
  }

  std::array<float, kMaxCorners * 3> verts{};
  std::array<unsigned char, kMaxCorners> flags{};
  std::array<dtPolyRef, kMaxCorners> refs{};
  int n = path.findCorners(verts.data(), flags.data(), refs.data(), kMaxCorners, q.query.get(), &q.filter);
  if (n > 1) {
    // Detour's corridor follows polygon centres; cut across where the mesh
    // allows (as DetourCrowd does) so the walk takes the straight line.
    path.optimizePathVisibility(&verts[3], kOptimizeRange, q.query.get(), &q.filter);
    // The shortcut may have replaced polygons at the front of the corridor, so the earlier corners
    // can be out of date.
    n = path.findCorners(verts.data(), flags.data(), refs.data(), kMaxCorners, q.query.get(), &q.filter);
  }
  const glm::vec3 pos = toVec(path.getPos());
  const glm::vec3 end = toVec(path.getTarget());
  corners_.clear();
  for (int i = 0; i < n; ++i) corners_.push_back(toVec(&verts[i * 3]));

  // Sums the legs from the current position: corners at (3, 0, 0) and (3, 0, 4) seen from the
  // origin give 3 + 4 = 7 m.
  remaining_ = 0.0f;
  glm::vec3 from = pos;
  for (const glm::vec3& c : corners_) {
    remaining_ += glm::distance(from, c);
    from = c;
  }
  // Only the first corners are known: the rest is at least the straight line on.
  if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) remaining_ += glm::distance(from, end);
  steeringTarget_ = n > 0 ? corners_.front() : end;

  const float togo = remaining_ - std::max(steering.stoppingDistance, 0.0f);
  float speed = 0.0f;
  // Not having arrived implies togo is above zero, which keeps the square root below valid. That
  // root is the speed from which the acceleration can stop in togo: at 8 m/s², 0.25 m allows 2
  // m/s, while 1 m allows 4 and is capped by a maxSpeed of 3.5.
  if (!steering.isStopped && steering.maxSpeed > 0.0f && !arrived(steering)) {
    speed = steering.maxSpeed;
    if (steering.autoBraking && steering.acceleration > 0.0f)
      speed = std::min(speed, std::sqrt(2.0f * steering.acceleration * togo));
    if (dt > 0.0f) speed = std::min(speed, togo / dt);  // never step past the end in one frame
  }
  glm::vec3 dir = steeringTarget_ - pos;
  // Flattened before the length is taken, so a slope does not reduce the horizontal speed.
  dir.y = 0.0f;
  const float len = glm::length(dir);
  desiredVelocity_ = len > 1e-6f ? dir * (speed / len) : glm::vec3(0.0f);

  // Used by the next simulated step, not this one. At 8 m/s² and a dt of 0.02 s it changes by at
  // most 0.16 m/s; zero acceleration adopts the desired velocity at once.
  velocity_ = steering.acceleration > 0.0f ? approach(velocity_, desiredVelocity_, steering.acceleration * dt)
                                           : desiredVelocity_;
  if (dt > 0.0f && glm::length(velocity_) * dt > std::max(togo, 0.0f))
    velocity_ = desiredVelocity_;  // braking lag must not carry it past the end
}

}  // namespace tp
