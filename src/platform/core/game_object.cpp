// SPDX-License-Identifier: MIT
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/reflect/registry.h"

namespace tp {

GameObject::GameObject(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene), node_(*this) {}

// Whoever still holds the shared token sees that the object is gone, even when it is freed without
// passing through Lifecycle::destroy.
GameObject::~GameObject() { token_->alive = false; }

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Outside a live scene only the flag is stored, because callbacks must not run there.
  if (!scene_->live_ || isDestroyed()) return;
  Node* parent = node_.parent();
  // Under an inactive parent nothing changes yet. The stored flag counts later, when
  // Lifecycle::activate reaches this child from its parent.
  if (parent && !parent->gameObject().activeInHierarchy_) return;
  if (active)
    Lifecycle::activate(*this);
  else
    Lifecycle::deactivate(*this);
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner_ = this;
  // typeid on the reference gives the concrete class, so the lookup works although only the base
  // type is known here.
  if (!c.type_) c.type_ = Registry::instance().find(std::type_index(typeid(c)));
  components_.push_back(std::move(component));
  // A remembered "none of that type" would hide the new component, so the answers are cleared
  // before awake can ask for it.
  forgetFound();
  if (Engine::exists()) Engine::current().registerComponent(c);
  // Comes last because awake may look up or add components. The reference stays valid if the list
  // grows, since the list holds pointers.
  if (scene_->live_ && activeInHierarchy_) Lifecycle::enable(c);
  return c;
}

// Keeps one entry per type: when the remembered component has been destroyed, getComponent
// searches again and the new answer replaces the old one here.
void GameObject::remember(const Found& found) const {
  for (Found& f : found_)
    if (f.type == found.type) {
      f = found;
      return;
    }
  found_.push_back(found);
}

Component* GameObject::findComponent(std::string_view typeName) const {
  for (auto& c : components_)
    if (!c->isDestroyed() && c->typeName() == typeName) return c.get();
  return nullptr;
}

GameObject& GameObject::create(std::string name, Node* parent) {
  Scene& scene = parent ? parent->gameObject().scene() : Engine::current().activeScene();
  return scene.createObject(std::move(name), parent);
}

namespace {
// Visits the persistent scene before the active one; the visitor returns true to stop the walk.
template <class F>
void forEachLiveObject(F&& f) {
  for (Scene* scene : Engine::current().liveScenes())
    for (GameObject* o : scene->allObjects())
      if (o->activeInHierarchy() && !o->isDestroyed())
        if (f(*o)) return;
}
}  // namespace

GameObject* GameObject::find(std::string_view name) {
  GameObject* found = nullptr;
  forEachLiveObject([&](GameObject& o) { return o.name() == name ? (found = &o, true) : false; });
  return found;
}

GameObject* GameObject::findWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  forEachLiveObject([&](GameObject& o) { return o.compareTag(tag) ? (found = &o, true) : false; });
  return found;
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  forEachLiveObject([&](GameObject& o) {
    if (o.compareTag(tag)) out.push_back(&o);
    return false;
  });
  return out;
}

// Collects indices from the object up to its root, then the scene's place, and reverses them. The
// third child of the first root in the active scene pushes 2, 0, 1 and gets {1, 0, 2}. Its
// parent's key {1, 0} is a prefix and so sorts first.
std::vector<int> GameObject::sceneOrder() const {
  std::vector<int> key;
  for (const Node* n = &node(); n; n = n->parent()) key.push_back(n->siblingIndex());
  auto scenes = Engine::current().liveScenes();
  auto at = std::find(scenes.begin(), scenes.end(), &scene());
  key.push_back(static_cast<int>(at - scenes.begin()));
  std::reverse(key.begin(), key.end());
  return key;
}

void GameObject::destroy(GameObject& object, double delay) { Engine::current().destroyLater(object, delay); }
void GameObject::destroy(Component& component) { Engine::current().destroyLater(component); }
void GameObject::destroyImmediate(GameObject& object) { Engine::current().destroyNow(object); }

void GameObject::dontDestroyOnLoad(GameObject& object) {
  Node* root = &object.node_;
  while (root->parent()) root = root->parent();
  if (root != &object.node_)
    warning("dontDestroyOnLoad: '" + object.name() + "' is not a root; its root '" + root->gameObject().name() +
            "' survives loads instead");
  GameObject& r = root->gameObject();
  Scene& target = Engine::current().persistentScene();
  if (r.scene_ == &target) return;
  r.scene_->moveRootTo(r, target);
}

std::vector<Node*>& GameObject::siblingsList() { return scene_->roots_; }

void GameObject::reparent(GameObject* parent, bool worldPositionStays) {
  Node* newParent = parent ? &parent->node_ : nullptr;
  if (newParent == node_.parent_) return;
  // A node linked below itself would make parent walks, such as the one in sceneOrder, run
  // forever.
  if (newParent && newParent->isChildOf(node_)) {
    error("setParent: '" + name_ + "' cannot become a child of its own descendant '" + parent->name() + "'");
    return;
  }
  // The world pose depends on the old ancestors, so it is read before the node is unlinked.
  glm::vec3 worldPos = node_.position();
  glm::quat worldRot = node_.rotation();
  glm::vec3 worldScale = node_.lossyScale();
  if (node_.parent_) {
    // Takes this subtree's share off the old parent's count; the same amount is added to the new
    // parent after linking.
    node_.parent_->addWatchedBelow(-node_.watchedBelow_);
    std::erase(node_.parent_->children_, &node_);
  } else {
    std::erase(scene_->roots_, &node_);
  }
  Scene* targetScene = parent ? parent->scene_ : scene_;
  if (targetScene != scene_) {
    std::vector<GameObject*> subtree{this};
    // The list grows while it is walked, so it is indexed rather than iterated; every descendant
    // ends up in it.
    for (size_t i = 0; i < subtree.size(); ++i)
      for (Node* c : subtree[i]->node_.children()) subtree.push_back(&c->gameObject());
    // Saved first because the loop's first pass already overwrites scene_ of this object.
    Scene* from = scene_;
    for (GameObject* o : subtree) {
      targetScene->adopt(from->take(*o));
      o->scene_ = targetScene;
    }
  }
  node_.parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(&node_);
    newParent->addWatchedBelow(node_.watchedBelow_);
  } else
    scene_->roots_.push_back(&node_);
  if (worldPositionStays) {
    // Set only after linking, so that the world values are resolved against the new parent.
    node_.setPosition(worldPos);
    node_.setRotation(worldRot);
    glm::vec3 parentScale = newParent ? newParent->lossyScale() : glm::vec3(1);
    // A world scale of 6 under a parent scale of 2 gives a local 3. Where the parent scale is 0,
    // the world value is kept to avoid dividing by zero.
    for (int i = 0; i < 3; ++i)
      node_.scale_[i] = parentScale[i] != 0 ? worldScale[i] / parentScale[i] : worldScale[i];
  }
  node_.changed();
  if (!scene_->live_) return;
  // The new parent can change the effective state: an active object moved under an inactive one is
  // deactivated, though its own flag stays set.
  bool shouldBeActive = activeSelf_ && (!newParent || newParent->gameObject().activeInHierarchy_);
  if (shouldBeActive && !activeInHierarchy_)
    Lifecycle::activate(*this);
  else if (!shouldBeActive && activeInHierarchy_)
    Lifecycle::deactivate(*this);
}

}  // namespace tp
