// SPDX-License-Identifier: MIT
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/assert.h"

namespace tp {

// Owns the objects of a scene in one list and keeps its root nodes in another, so creating or
// moving an object has to keep both in step with the parent links. Objects move between scenes by
// take and adopt, which pass ownership without changing an object's address. On destruction all
// life tokens are cleared before the first object is freed, so a Ref used meanwhile already tests
// false.
Scene::~Scene() {
  for (auto& o : objects_) o->token_->alive = false;
}

GameObject& Scene::createObject(std::string name, Node* parent) {
  objects_.push_back(std::make_unique<GameObject>(std::move(name), *this));
  GameObject& o = *objects_.back();
  if (parent && &parent->gameObject().scene() == this) {
    o.node_.parent_ = parent;
    parent->children_.push_back(&o.node_);
  } else {
    roots_.push_back(&o.node_);
    // A parent in another scene: the object starts as a root here, so that reparent finds it in a
    // proper place.
    if (parent) o.reparent(&parent->gameObject(), false);
  }
  Node* p = o.node_.parent();
  // Reads o.scene_ rather than this scene, because reparenting may have moved the object.
  o.activeInHierarchy_ = o.scene_->live_ && o.activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  return o;
}

std::vector<GameObject*> Scene::allObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  // Pushed in reverse so that the first root is popped first; children likewise. Roots A (with a1,
  // a2) and B come out as A, a1, a2, B.
  std::vector<Node*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    out.push_back(&n->gameObject());
    const auto& ch = n->children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

GameObject* Scene::findByPath(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (Node* r : roots_) {
    if (r->gameObject().name() != rootName) continue;
    if (slash == std::string_view::npos) return &r->gameObject();
    // If the rest of the path fails under this root, a later root of the same name is still tried.
    if (Node* n = r->find(path.substr(slash + 1))) return &n->gameObject();
  }
  return nullptr;
}

void Scene::moveRootTo(GameObject& root, Scene& target) {
  if (&target == this || root.node_.parent()) return;
  std::erase(roots_, &root.node_);
  std::vector<GameObject*> subtree{&root};
  // Indexed because the list grows while it is walked; iterators would not survive that.
  for (size_t i = 0; i < subtree.size(); ++i)
    for (Node* c : subtree[i]->node_.children()) subtree.push_back(&c->gameObject());
  for (GameObject* o : subtree) {
    target.adopt(take(*o));
    o->scene_ = &target;
  }
  target.roots_.push_back(&root.node_);
}

std::unique_ptr<GameObject> Scene::take(GameObject& object) { return std::move(take({&object}).front()); }

// The newest objects sit at the end (a passer-by made seconds ago among thousands
// loaded with the scene): the search goes from there, and only the stretch it went
// through closes up.
std::vector<std::unique_ptr<GameObject>> Scene::take(const std::vector<GameObject*>& group) {
  // Sorted by address for a binary search, while the second value remembers where each object goes
  // in the result. The group must name each object once, and all must belong to this scene, or
  // left never reaches 0.
  std::vector<std::pair<const GameObject*, std::size_t>> wanted;  // by address, with the place in the group
  wanted.reserve(group.size());
  for (std::size_t k = 0; k < group.size(); ++k) wanted.emplace_back(group[k], k);
  std::sort(wanted.begin(), wanted.end());
  std::vector<std::unique_ptr<GameObject>> out(group.size());
  std::size_t left = group.size(), i = objects_.size();
  while (left > 0 && i > 0) {
    GameObject* o = objects_[--i].get();
    auto at = std::lower_bound(wanted.begin(), wanted.end(), std::make_pair(static_cast<const GameObject*>(o), std::size_t{0}));
    if (at == wanted.end() || at->first != o) continue;
    out[at->second] = std::move(objects_[i]);
    --left;
  }
  TP_ASSERT(left == 0, "an object is missing from the scene that it names");
  // Slots before i were not touched. With 1000 objects and the wanted one at 998, only the last
  // two slots are gone through.
  objects_.erase(std::remove(objects_.begin() + static_cast<std::ptrdiff_t>(i), objects_.end(), nullptr), objects_.end());
  return out;
}

// Appends only; the caller sets the object's scene and the roots.
void Scene::adopt(std::unique_ptr<GameObject> object) {
  if (object) objects_.push_back(std::move(object));
}

}  // namespace tp
