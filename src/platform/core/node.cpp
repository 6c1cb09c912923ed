// SPDX-License-Identifier: MIT
#include "platform/core/node.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtx/euler_angles.hpp>

#include "platform/core/assert.h"
#include "platform/core/game_object.h"

namespace tp {

// Turns local poses into world poses and back, and walks the node tree by name, order and
// ancestry. Local values are the truth: world setters convert through the parent and store a local
// value, and world getters read a cache that is rebuilt on demand, parents first. A write that
// alters the pose marks the subtree dirty and reports the watched nodes in it to one shared hook.
// Quaternion products apply the rightmost factor first, which gives the Z, X, Y order here.
glm::quat eulerDegrees(glm::vec3 d) {
  glm::vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 toEulerDegrees(const glm::quat& q) {
  float y = 0, x = 0, z = 0;
  // The extraction order must match eulerDegrees, or the angles would not build the same rotation
  // again.
  glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
  glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
  // Brings negative angles into the positive turn: -90 becomes 270.
  for (int i = 0; i < 3; ++i)
    if (d[i] < 0) d[i] += 360.0f;
  return d;
}

const std::shared_ptr<LifeToken>& Node::lifeToken() const { return owner_->lifeToken(); }

// Asking the parent for its world values refreshes it first, so a dirty chain is rebuilt from the
// top down. The rotation is cached apart from the matrix, whose axes also carry scale.
void Node::refreshWorld() const {
  if (parent_) {
    world_ = parent_->world() * localMatrix();
    worldRotation_ = parent_->rotation() * rotation_;
  } else {
    world_ = localMatrix();
    worldRotation_ = rotation_;
  }
  worldDirty_ = false;
}

glm::vec3 Node::position() const { return parent_ ? glm::vec3(world()[3]) : position_; }

void Node::setPosition(glm::vec3 world) { write(position_, parent_ ? parent_->inverseTransformPoint(world) : world); }

glm::quat Node::rotation() const {
  if (worldDirty_) refreshWorld();
  return worldRotation_;
}

void Node::setRotation(glm::quat world) {
  // Normalised because products of quaternions drift from unit length through rounding.
  write(rotation_, glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world));
}

void Node::setPositionAndRotation(glm::vec3 position, glm::quat rotation) {
  // Both values are converted before either is stored, so that one comparison can decide whether
  // anything changed.
  const glm::vec3 p = parent_ ? parent_->inverseTransformPoint(position) : position;
  const glm::quat q = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
  if (p == position_ && q == rotation_) return;
  position_ = p;
  rotation_ = q;
  changed();  // one report for both writes
}

// Multiplies axis by axis and ignores rotation, so it is inexact under a rotated parent with
// uneven scale.
glm::vec3 Node::lossyScale() const { return parent_ ? parent_->lossyScale() * scale_ : scale_; }

glm::mat4 Node::localMatrix() const {
  // Translation * rotation * scale, written out.
  glm::mat4 m = glm::mat4_cast(rotation_);
  // Scaling the columns equals multiplying by a scale matrix on the right: points are scaled
  // before they are rotated.
  m[0] *= scale_.x;
  m[1] *= scale_.y;
  m[2] *= scale_.z;
  m[3] = glm::vec4(position_, 1.0f);
  return m;
}

glm::mat4 Node::localToWorld() const { return world(); }

// Needs a nonzero scale on every axis up the chain; otherwise the matrix has no inverse.
glm::mat4 Node::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Node::transformPoint(glm::vec3 p) const { return glm::vec3(world() * glm::vec4(p, 1)); }

glm::vec3 Node::inverseTransformPoint(glm::vec3 p) const {
  return glm::vec3(worldToLocal() * glm::vec4(p, 1));
}

// Only rotation applies, so the length of the direction is kept whatever the scale.
glm::vec3 Node::transformDirection(glm::vec3 d) const { return rotation() * d; }

glm::vec3 Node::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Node::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Node::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Node::lookAt(glm::vec3 target, glm::vec3 worldUp) {
  glm::vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  // With the default up, looking straight up or down leaves no sideways axis to build from; within
  // about 0.8 degrees of that, Z serves as up.
  if (std::abs(glm::dot(dir, glm::normalize(worldUp))) > 0.9999f) worldUp = glm::vec3(0, 0, 1);
  setRotation(glm::quatLookAtLH(dir, worldUp));
}

void Node::rotate(glm::vec3 degrees, bool worldSpace) {
  glm::quat delta = eulerDegrees(degrees);
  // Multiplying on the left turns about the world's axes, on the right about the node's own, which
  // needs no parent.
  if (worldSpace)
    setRotation(delta * rotation());
  else
    write(rotation_, glm::normalize(rotation_ * delta));
}

void Node::translate(glm::vec3 delta, bool worldSpace) {
  // A local delta is rotated but not scaled, so its length is in world units.
  setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

namespace {
Node::ChangeHook changeHook = nullptr;
}

void Node::setChangeHook(ChangeHook hook) { changeHook = hook; }

// The count goes to this node and every ancestor, so that a write anywhere above can tell cheaply
// whether someone below is watching. Take back exactly what was added.
void Node::addWatch(int delta) {
  watches_ += delta;
  addWatchedBelow(delta);
}

void Node::addWatchedBelow(int delta) {
  for (Node* n = this; n; n = n->parent_) n->watchedBelow_ += delta;
}

void Node::reportChanged() {
  if (!changeHook) return;
  if (watches_) changeHook(*this);
  // Descends only into branches that hold a watch. The hook must not add or remove children here,
  // as that would upset this loop.
  for (Node* c : children_)
    if (c->watchedBelow_) c->reportChanged();
}

void Node::setParent(Node* parent, bool worldPositionStays) {
  owner_->reparent(parent ? &parent->gameObject() : nullptr, worldPositionStays);
}

Node& Node::child(int index) const {
  if (index < 0 || index >= childCount())
    throw std::out_of_range("child " + std::to_string(index) + " of '" + path() + "' does not exist (it has " +
                            std::to_string(childCount()) + ")");
  return *children_[static_cast<size_t>(index)];
}

// Takes the first child of each name and does not go back to try a later namesake. An empty path
// gives the node itself.
Node* Node::find(std::string_view path) const {
  const Node* at = this;
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Node* next = nullptr;
    for (Node* c : at->children_)
      if (c->gameObject().name() == name) { next = c; break; }
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Node*>(at);
}

int Node::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : owner_->siblingsList();
  auto it = std::find(list.begin(), list.end(), this);
  TP_ASSERT(it != list.end(), "a node is missing from its siblings' list");
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Node::setSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : owner_->siblingsList();
  auto it = std::find(list.begin(), list.end(), this);
  TP_ASSERT(it != list.end(), "a node is missing from its siblings' list");
  if (it == list.end()) return;
  list.erase(it);
  // The index counts places after the removal: in A, B, C, moving A to 1 gives B, A, C, and 9 is
  // clamped to 2, the end.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, const_cast<Node*>(this));
}

// A node counts as a child of itself, since the walk starts at this.
bool Node::isChildOf(const Node& ancestor) const {
  for (const Node* p = this; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

std::string Node::path() const {
  // Measures on the way up and fills from the end on a second walk: one allocation, no stack.
  size_t length = 0;
  for (const Node* n = this; n; n = n->parent_) length += n->owner_->name().size() + 1;
  // For "Root/Child" the sum is 5 + 6 = 11, less one for the separator that the root does not
  // need. Child is then copied to 5 and Root to 0.
  std::string out(length - 1, '/');
  size_t end = out.size();
  for (const Node* n = this; n; n = n->parent_) {
    const std::string& name = n->owner_->name();
    end -= name.size();
    name.copy(out.data() + end, name.size());
    if (end > 0) --end;  // over the separator already in place
  }
  return out;
}

}  // namespace tp
