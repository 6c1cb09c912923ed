// SPDX-License-Identifier: MIT
#include "platform/physics/physics.h"

#include "platform/core/game_object.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace tp {

// Passes scene-level queries and settings to the world of the single PhysicsSystem and turns the
// collider ids it answers with into references to scene components. Each call fetches the system
// anew, so nothing is kept between calls. The ray and sphere queries drop an id that no longer
// maps to a Collider, so callers get only colliders the system knows. The geometry export walks
// the system's own colliders instead and syncs each before reading its world data.
std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                           QueryTriggers triggers) {
  PhysicsSystem& p = PhysicsSystem::get();
  auto hit = p.world().raycast(ray, maxDistance, layerMask, triggers);
  if (!hit) return std::nullopt;
  Collider* c = p.colliderOf(hit->collider);
  if (!c) return std::nullopt;
  RaycastHit out;
  out.collider = Ref<Collider>(c);
  out.gameObject = Ref<GameObject>(&c->gameObject());
  out.rigidbody = Ref<Rigidbody>(c->attachedRigidbody());
  out.point = hit->point;
  out.normal = hit->normal;
  out.distance = hit->distance;
  return out;
}

// `hit` is written only on success; after a miss it still holds what the caller had in it.
bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggers triggers) {
  auto found = raycast(ray, maxDistance, layerMask, triggers);
  if (found) hit = *found;
  return found.has_value();
}

std::vector<Ref<Collider>> Physics::overlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask,
                                                  QueryTriggers triggers) {
  PhysicsSystem& p = PhysicsSystem::get();
  std::vector<Ref<Collider>> out;
  for (ColliderId id : p.world().overlapSphere(center, radius, layerMask, triggers))
    if (Collider* c = p.colliderOf(id)) out.emplace_back(c);
  return out;
}

bool Physics::lineOfSight(glm::vec3 from, glm::vec3 to, std::uint32_t layerMask, QueryTriggers triggers) {
  return PhysicsSystem::get().world().lineOfSight(from, to, layerMask, triggers);
}

bool Physics::queriesHitTriggers() { return PhysicsSystem::get().world().queriesHitTriggers(); }
void Physics::setQueriesHitTriggers(bool hit) { PhysicsSystem::get().world().setQueriesHitTriggers(hit); }
glm::vec3 Physics::gravity() { return PhysicsSystem::get().world().gravity(); }
void Physics::setGravity(glm::vec3 gravity) { PhysicsSystem::get().world().setGravity(gravity); }

std::vector<StaticColliderGeometry> Physics::staticGeometry() {
  PhysicsSystem& p = PhysicsSystem::get();
  std::vector<StaticColliderGeometry> out;
  for (Collider* c : p.colliders()) {
    const ColliderId id = c->worldId();
    if (c->isTrigger() || dynamic_cast<CharacterController*>(c)) continue;
    // The sync comes before the body, shape, triangles and pose are read, so that these answers
    // reflect the component's current state.
    p.sync(*c);
    if (p.world().attachedBody(id) || !p.world().hasShape(id)) continue;
    StaticColliderGeometry g;
    g.collider = Ref<Collider>(c);
    g.triangles = p.world().triangles(id).vertices;
    if (c->builtShape.kind == ShapeKind::Box) {
      const Pose pose = p.world().pose(id);
      g.isBox = true;
      g.rotation = pose.rotation;
      g.center = pose.apply(c->builtShape.center * c->builtShape.scale);
      // A mirrored scale would make a size negative, hence the abs: size 4 at scale -1 gives a
      // half extent of 2.
      g.halfExtents = glm::abs(c->builtShape.size * c->builtShape.scale) * 0.5f;
    }
    out.push_back(std::move(g));
  }
  return out;
}

// Numbers outside 0 to kLayerCount - 1 are skipped, which also keeps the shift in range. Layers 0
// and 3 give 1 | 8 = 9.
std::uint32_t Physics::layerMask(std::initializer_list<int> layers) {
  std::uint32_t mask = 0;
  for (int l : layers)
    if (l >= 0 && l < kLayerCount) mask |= 1u << l;
  return mask;
}

}  // namespace tp
