// SPDX-License-Identifier: MIT
#include "platform/physics/physics_system.h"

#include <algorithm>
#include <array>

#include "platform/core/assert.h"
#include "platform/core/game_object.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/notify.h"
#include "platform/physics/overlap_tracker.h"
#include "platform/physics/rigidbody.h"

namespace tp {
namespace {

Pose nodePose(const Node& n) { return {n.position(), n.rotation()}; }

unsigned char callbackBit(ContactPhase phase, bool twoD) {
  switch (phase) {
    case ContactPhase::Enter: return twoD ? Component::kTriggerEnter2D : Component::kTriggerEnter;
    case ContactPhase::Stay: return twoD ? Component::kTriggerStay2D : Component::kTriggerStay;
    case ContactPhase::Exit: return twoD ? Component::kTriggerExit2D : Component::kTriggerExit;
  }
  return 0;
}

const char* callbackName(ContactPhase phase, bool twoD) {
  switch (phase) {
    case ContactPhase::Enter: return twoD ? "onTriggerEnter2D" : "onTriggerEnter";
    case ContactPhase::Stay: return twoD ? "onTriggerStay2D" : "onTriggerStay";
    case ContactPhase::Exit: return twoD ? "onTriggerExit2D" : "onTriggerExit";
  }
  return "";
}

// The change hook runs on every write to a watched node: it keeps the physics it
// found for the running engine instead of searching the systems each time.
const Engine* hookEngine = nullptr;
PhysicsSystem* hookPhysics = nullptr;

}  // namespace

struct PhysicsSystem::Impl2D {
  OverlapTracker<Ref<Collider2D>> overlaps;
};

PhysicsSystem::PhysicsSystem() : impl2D_(std::make_unique<Impl2D>()) { Node::setChangeHook(&PhysicsSystem::nodeChanged); }
PhysicsSystem::~PhysicsSystem() {
  if (hookPhysics == this) hookEngine = nullptr, hookPhysics = nullptr;
}

PhysicsSystem* PhysicsSystem::find() { return Engine::exists() ? Engine::current().findSystem<PhysicsSystem>() : nullptr; }

// ---- registration ----

ColliderId PhysicsSystem::add(Collider& c) {
  if (c.worldId()) return c.worldId();
  // Built whole at once: the world inserts it into the broadphase once, not again
  // for its shape and its group.
  GameObject& object = c.gameObject();
  ColliderDesc desc;
  desc.trigger = c.isTrigger();
  desc.pose = nodePose(c.node());
  desc.shape = c.shape();
  desc.shape.scale = c.node().lossyScale();
  desc.layer = object.layer();
  const Rigidbody* body = enclosingBody(c);
  desc.group = groupOf(body ? body->gameObject() : object);
  if (c.order && !(desc.pose == c.lastPose)) c.everMoved = true;  // moved while off
  if (!c.order) c.order = nextOrder_++;
  desc.order = c.order;
  ColliderId id = world_.addCollider(desc);
  c.setWorldId(id);
  world_.setMover(id, !c.carriedByBodies() || c.everMoved);
  c.builtShape = desc.shape;
  noteShapeProblem(c, world_.hasShape(id) ? std::string() : shapeProblem(desc.shape));
  if (byIndex_.size() <= id.index) byIndex_.resize(id.index + 1);
  byIndex_[id.index] = Ref<Collider>(&c);
  c.node().addWatch(1);
  sync(c);
  queueSync(c);  // fields set right after adding are taken at the next step
  return id;
}

void PhysicsSystem::remove(Collider& c) {
  ColliderId id = c.worldId();
  if (!id) return;
  c.everMoved = c.everMoved || world_.hasMoved(id);
  c.lastPose = world_.pose(id);
  world_.removeCollider(id);
  c.node().addWatch(-1);
  TP_ASSERT(id.index < byIndex_.size(), "a collider in the world is missing from the system's index");
  if (id.index < byIndex_.size()) byIndex_[id.index].reset();
  c.setWorldId({});
}

Rigidbody* PhysicsSystem::bodyCarrying(const Collider& c) const {
  const BodyId body = c.worldId() ? world_.attachedBody(c.worldId()) : BodyId{};
  if (!body) return nullptr;
  for (Rigidbody* r : bodies_)
    if (r->worldId() == body) return r;
  return nullptr;
}

// The step places a body from its node and its colliders with it: a collider on its
// body's own node needs a sync only when its scale or layer changed with the node
// (adding or removing a body syncs the colliders under it).
bool PhysicsSystem::ridesOwnBody(const Collider& c) const {
  const GameObject& object = c.gameObject();
  return c.onBodyNode && c.builtShape.scale == object.node().lossyScale() &&
         world_.layer(c.worldId()) == object.layer();
}

Collider* PhysicsSystem::colliderOf(ColliderId id) const {
  if (!id || id.index >= byIndex_.size()) return nullptr;
  Collider* c = byIndex_[id.index].get();
  return c && c->worldId() == id ? c : nullptr;
}

void PhysicsSystem::add(Rigidbody& r) {
  if (r.worldId()) return;
  BodyDesc desc = r.desc();
  desc.pose = nodePose(r.node());
  r.lastWritten = desc.pose;
  r.setWorldId(world_.addBody(desc));
  bodies_.push_back(&r);
  indexBodies();
  for (Collider* c : collidersUnder(r.node())) sync(*c);  // its colliders join it now
}

void PhysicsSystem::remove(Rigidbody& r) {
  if (!r.worldId()) return;
  world_.removeBody(r.worldId());
  r.setWorldId({});
  std::erase(bodies_, &r);
  indexBodies();
  for (Collider* c : collidersUnder(r.node())) sync(*c);
}

void PhysicsSystem::add(Collider2D& c) {
  if (c.registered) return;
  if (!c.serial) c.serial = next2DSerial_++;
  c.registered = true;
  colliders2D_.push_back(&c);
}

void PhysicsSystem::remove(Collider2D& c) {
  if (!c.registered) return;
  impl2D_->overlaps.forget(c.serial);
  std::erase(colliders2D_, &c);
  c.registered = false;
}

std::vector<Collider*> PhysicsSystem::colliders() const {
  std::vector<Collider*> out;
  for (const auto& r : byIndex_)
    if (Collider* c = r.get(); c && c->worldId()) out.push_back(c);
  std::sort(out.begin(), out.end(), [this](Collider* a, Collider* b) {
    return world_.serial(a->worldId()) < world_.serial(b->worldId());
  });
  return out;
}

std::vector<Collider*> PhysicsSystem::collidersUnder(Node& top) const {
  // Only colliders at or below a body's node can be carried by it.
  std::vector<Collider*> out;
  auto walk = [&](auto& self, Node& n) -> void {
    if (n.gameObject().getComponent<Collider>())
      for (Collider* c : n.gameObject().getComponents<Collider>())
        if (c->worldId() && colliderOf(c->worldId()) == c) out.push_back(c);
    for (Node* child : n.children()) self(self, *child);
  };
  walk(walk, top);
  std::sort(out.begin(), out.end(), [this](Collider* a, Collider* b) {
    return world_.serial(a->worldId()) < world_.serial(b->worldId());
  });
  return out;
}

// ---- the step ----

Rigidbody* PhysicsSystem::enclosingBody(const Collider& c) const {
  if (bodies_.empty() || !c.carriedByBodies()) return nullptr;
  for (const Node* n = &c.node(); n; n = n->parent())
    for (const auto& [node, body] : bodyNodes_)
      if (node == n) return body;
  return nullptr;
}

void PhysicsSystem::sync(Collider& c) {
  const ColliderId id = c.worldId();
  if (!id) return;
  GameObject& object = c.gameObject();
  const Node& n = object.node();
  ShapeDesc shape = c.shape();
  shape.scale = n.lossyScale();
  if (!(shape == c.builtShape)) {
    std::string problem = world_.setShape(id, shape);
    c.builtShape = shape;
    noteShapeProblem(c, problem);
  }
  world_.setLayer(id, object.layer());
  const Pose owner = nodePose(n);
  Rigidbody* r = enclosingBody(c);
  c.onBodyNode = r && &r->node() == &n;
  if (r) {
    world_.setGroup(id, PhysicsSystem::groupOf(r->gameObject()));
    // On the body's own node it sits at the body's origin, exactly.
    Pose inBody;
    if (!c.onBodyNode) {
      const Pose body = world_.bodyPose(r->worldId());
      const glm::quat inv = glm::inverse(body.rotation);
      inBody = {inv * (owner.position - body.position), inv * owner.rotation};
    }
    world_.attach(id, r->worldId(), inBody);
  } else {
    world_.detach(id);
    world_.setGroup(id, PhysicsSystem::groupOf(object));
    world_.setPose(id, owner);
  }
}

void PhysicsSystem::noteShapeProblem(Collider& c, const std::string& problem) {
  if (!problem.empty() && problem != c.shapeProblem)
    error(c.typeName() + " on '" + c.node().path() + "': " + problem + "; it collides with nothing");
  c.shapeProblem = problem;
}

void PhysicsSystem::queueSync(Collider& c) {
  if (c.syncQueued || !c.worldId() || colliderOf(c.worldId()) != &c) return;
  c.syncQueued = true;
  queued_.emplace_back(&c);
}

void PhysicsSystem::nodeChanged(Node& node) {
  if (!Engine::exists()) return;
  const Engine& engine = Engine::current();
  PhysicsSystem* p = hookEngine == &engine ? hookPhysics : find();
  if (!p) return;
  hookEngine = &engine;  // systems stay until their engine ends, which ends this one
  hookPhysics = p;
  // The first collider is a kept answer; the components before it are none.
  const GameObject& object = node.gameObject();
  Collider* first = object.getComponent<Collider>();
  if (!first) return;
  // A body writing its pose back moves its own colliders with it already.
  auto queue = [p](Collider& c) {
    if (!p->writingBack_ || p->world_.attachedBody(c.worldId()) != p->writingBack_) p->queueSync(c);
  };
  // The node counts one watch per registered collider: with one, and the first
  // registered, there is no other to look for.
  if (node.watches() == 1 && p->colliderOf(first->worldId()) == first) {
    if (p->ridesOwnBody(*first)) return;
    return queue(*first);
  }
  const auto& list = object.components();
  auto at = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == first; });
  for (; at != list.end(); ++at)
    if (auto* c = dynamic_cast<Collider*>(at->get())) queue(*c);
}

void PhysicsSystem::indexBodies() {
  bodyNodes_.clear();
  for (Rigidbody* r : bodies_) bodyNodes_.emplace_back(&r->node(), r);
}

void PhysicsSystem::syncAll() {
  indexBodies();
  for (Rigidbody* r : bodies_) {
    const Pose p = nodePose(r->node());
    // Nothing else moves a body in the world: one whose node holds still needs nothing.
    if (!(p == r->lastWritten)) world_.setBodyPose(r->worldId(), p);
    r->lastWritten = p;
  }
  due_.clear();
  due_.swap(queued_);
  for (const auto& ref : due_)
    if (Collider* c = ref.get()) {
      c->syncQueued = false;
      sync(*c);
    }
}

void PhysicsSystem::writeBack() {
  for (Rigidbody* r : bodies_) {
    if (r->isKinematic()) continue;
    const Pose p = world_.bodyPose(r->worldId());
    writingBack_ = r->worldId();
    r->node().setPositionAndRotation(p.position, p.rotation);
    writingBack_ = {};
    r->lastWritten = nodePose(r->node());
  }
}

void PhysicsSystem::fixedStep(double dt) {
  syncAll();
  world_.step(static_cast<float>(dt));
  writeBack();
  dispatch3D();
  dispatch2D();
}

// Whether a component of the collider's object, or of its body's, has the callback.
bool PhysicsSystem::heard(const Collider& c, unsigned char callback) const {
  if (hearsTrigger(c.gameObject(), callback)) return true;
  const Rigidbody* r = bodyCarrying(c);
  return r && &r->gameObject() != &c.gameObject() && hearsTrigger(r->gameObject(), callback);
}

void PhysicsSystem::dispatch3D() {
  // A copy, as callbacks may change the world, in storage kept from step to step
  // (taken, so that a dispatch from inside a callback cannot write into it).
  std::vector<ContactEvent> events = std::move(dispatching_);
  const std::vector<ContactEvent>& ended = world_.contactEvents();
  events.assign(ended.begin(), ended.end());
  for (const ContactEvent& e : events) {
    Collider* ca = colliderOf(e.a);
    Collider* cb = colliderOf(e.b);
    if (!ca || !cb) continue;
    const char* name = callbackName(e.phase, false);
    const unsigned char bit = callbackBit(e.phase, false);
    // Checked once per contact: both sides hear it, unless a collider is destroyed meanwhile.
    if (ca->worldId() != e.a || cb->worldId() != e.b) continue;
    if (!heard(*ca, bit) && !heard(*cb, bit)) continue;  // most contacts: nobody listens
    Ref<Collider> a(ca);
    Ref<Collider> b(cb);
    auto live = [&] { return a && b; };
    auto side = [&](Collider& self, Ref<Collider> other) {
      // The collider's object, then its body's when that is another one.
      GameObject* bodyObject = nullptr;
      if (Rigidbody* r = bodyCarrying(self); r && &r->gameObject() != &self.gameObject()) bodyObject = &r->gameObject();
      if (!hearsTrigger(self.gameObject(), bit) && !(bodyObject && hearsTrigger(*bodyObject, bit))) return;
      std::array<Ref<GameObject>, 2> objects{Ref<GameObject>(&self.gameObject()), Ref<GameObject>(bodyObject)};
      for (auto& o : objects) {
        if (!o || !live()) return;  // an unset second one ends it too
        notifyTrigger(*o, name, bit, live, [&](Component& c) {
          switch (e.phase) {
            case ContactPhase::Enter: c.onTriggerEnter(*other); break;
            case ContactPhase::Stay: c.onTriggerStay(*other); break;
            case ContactPhase::Exit: c.onTriggerExit(*other); break;
          }
        });
      }
    };
    side(*a, b);
    if (live()) side(*b, a);
  }
  dispatching_ = std::move(events);
}

void PhysicsSystem::dispatch2D() {
  using Tracker = OverlapTracker<Ref<Collider2D>>;
  std::vector<Tracker::Pair> current;
  struct Entry {
    Collider2D* collider;
    CanvasRect rect;
  };
  std::vector<Entry> live;
  for (Collider2D* c : colliders2D_)
    if (auto r = c->rect()) live.push_back({c, *r});
  for (std::size_t i = 0; i < live.size(); ++i)
    for (std::size_t j = i + 1; j < live.size(); ++j) {
      Collider2D* a = live[i].collider;
      Collider2D* b = live[j].collider;
      if (!a->isTrigger && !b->isTrigger) continue;
      if (&a->gameObject() == &b->gameObject() || !live[i].rect.overlaps(live[j].rect)) continue;
      current.push_back(Tracker::makePair(a->serial, Ref<Collider2D>(a), b->serial, Ref<Collider2D>(b)));
    }
  std::vector<Tracker::Event> events;
  impl2D_->overlaps.update(current, events);
  for (const auto& e : events) {
    Ref<Collider2D> a = e.a, b = e.b;
    if (!a || !b || !a->registered || !b->registered) continue;
    auto still = [&] { return a && b; };
    const char* name = callbackName(e.phase, true);
    const unsigned char bit = callbackBit(e.phase, true);
    auto side = [&](Collider2D& self, Ref<Collider2D> other) {
      notifyTrigger(self.gameObject(), name, bit, still, [&](Component& c) {
        switch (e.phase) {
          case ContactPhase::Enter: c.onTriggerEnter2D(*other); break;
          case ContactPhase::Stay: c.onTriggerStay2D(*other); break;
          case ContactPhase::Exit: c.onTriggerExit2D(*other); break;
        }
      });
    };
    side(*a, b);
    if (still()) side(*b, a);
  }
}

}  // namespace tp
