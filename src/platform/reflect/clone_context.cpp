// SPDX-License-Identifier: MIT
#include "platform/reflect/clone_context.h"

#include <algorithm>
#include <functional>

namespace tp {

namespace {
// Records which clone each object and component of a subtree became, and redirects references from
// originals to clones. Objects are sorted by address at the first lookup after they fall out of
// order, components only in finish(). References to components may wait in a pending list, so
// finish() has to follow the last field copied; it fills those slots before it runs the load's
// fix-ups.
template <class Pairs, class Key>
auto lowerBound(Pairs& pairs, Key key) {
  return std::lower_bound(pairs.begin(), pairs.end(), key, [](const auto& p, Key k) { return p.first < k; });
}
}  // namespace

CloneContext::CloneContext(std::string label, Scene& staging, bool strict) : load_(std::move(label), staging, strict) {}

void CloneContext::addObject(const GameObject& original, GameObject& copy) {
  // While the flag is true the last entry has the highest address, so comparing with that one is
  // enough.
  if (!objects_.empty() && std::less<const GameObject*>{}(&original, objects_.back().first)) objectsSorted_ = false;
  objects_.emplace_back(&original, &copy);
}

void CloneContext::addComponent(const Component& original, Component& copy) { components_.emplace_back(&original, &copy); }

const std::vector<std::pair<const GameObject*, GameObject*>>& CloneContext::sortedObjects() const {
  if (!objectsSorted_) {
    std::sort(objects_.begin(), objects_.end());
    objectsSorted_ = true;
  }
  return objects_;
}

bool CloneContext::inSubtree(const GameObject* original) const {
  const auto& objects = sortedObjects();
  auto it = lowerBound(objects, original);
  return it != objects.end() && it->first == original;
}

GameObject* CloneContext::objectFor(GameObject* original) const {
  const auto& objects = sortedObjects();
  auto it = lowerBound(objects, static_cast<const GameObject*>(original));
  return it != objects.end() && it->first == original ? it->second : original;
}

// A linear search, since components_ has no order until finish() sorts it.
Component* CloneContext::componentFor(const Component* original) const {
  for (const auto& [from, to] : components_)
    if (from == original) return to;
  return nullptr;
}

void CloneContext::syncExternals() {
  // Both lists share their indices: with 3 saved and 1 loaded, entries 1 and 2 are added.
  for (std::size_t i = load_.externals.size(); i < save_.externals.size(); ++i)
    load_.externals.emplace_back(objectFor(save_.externals[i].get()));
}

void CloneContext::finish() {
  if (!pending_.empty()) {
    std::sort(components_.begin(), components_.end());
    for (const Pending& p : pending_) {
      auto it = lowerBound(components_, static_cast<const Component*>(p.original));
      // A component of the subtree that was not copied (destroyed, or of no registered type) leaves null.
      p.assign(p.slot, it != components_.end() && it->first == p.original ? it->second : nullptr);
    }
    pending_.clear();
  }
  load_.runFixups();
}

}  // namespace tp
