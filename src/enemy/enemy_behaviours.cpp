// SPDX-License-Identifier: MIT
// What the enemy does in each state, its noticing zone, and its two ends:
// dying and being electrocuted.
#include <cmath>

#include "enemy/enemy_sight_new.h"
#include "enemy/player_damage.h"
#include "flow/game_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/nav/destination_setter.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/third_person_character.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shape_colliders.h"
#include "platform/render/mesh_renderer.h"

namespace {

/// Within this distance of a patrol point the enemy heads for the next one.
constexpr float kWaypointReach = 1.2f;
// DieOperation waits for these two in turn, so the object goes 8 seconds after the sequence
// starts.
constexpr double kBodyShownAfterDeath = 5;
constexpr double kGoneAfterHiding = 3;

}  // namespace

// Passes the agent's wanted velocity on to the character; callers set the destination and speed on
// the agent first.
void EnemySightNew::moveWithDesiredVelocity() { character->Move(NewAi->desiredVelocity(), false, false); }
void EnemySightNew::standStill() { character->Move(glm::vec3(0.0f), false, false); }

// Takes the point at the enemy's own height, so it turns without tilting. A point straight above
// or below gives no direction and leaves the facing alone.
void EnemySightNew::faceHorizontally(glm::vec3 point) {
  const glm::vec3 at(point.x, node().position().y, point.z);
  if (glm::distance(at, node().position()) > 1e-4f) node().lookAt(at);
}

void EnemySightNew::freezeOwnBody() {
  // An enemy without a body has no physics to stop.
  if (auto* body = getComponent<tp::Rigidbody>()) {
    body->setIsKinematic(true);
    body->setConstraints(tp::RigidbodyConstraints::FreezeAll);
  }
}

void EnemySightNew::onPatrol() {
  // onChase switches this collider off, so patrolling has to switch it on again.
  sphereCollider->setEnabled(true);
  anim->setBool("Run", false);
  if (target) return;
  if (waypoints.empty()) return;  // no route: on guard at the start point
  // An index outside the route restarts at the first point instead of reading past the end.
  if (wayPointInd < 0 || wayPointInd >= static_cast<int>(waypoints.size())) wayPointInd = 0;
  tp::GameObject& point = *waypoints[static_cast<size_t>(wayPointInd)];
  const float dist = glm::distance(node().position(), point.node().position());
  if (dist > kWaypointReach) {
    destinationSetter->target = &point.node();
    NewAi->maxSpeed = patrolSpeed;
    moveWithDesiredVelocity();
  } else {
    // Arriving only moves the index on; the walk starts with the next call. With three points,
    // index 2 becomes 3 and wraps to 0.
    ++wayPointInd;
    if (wayPointInd >= static_cast<int>(waypoints.size())) wayPointInd = 0;
  }
}

// Needs a target to be set, as it is dereferenced without a check.
void EnemySightNew::onChase() {
  sphereCollider->setEnabled(false);
  NewAi->maxSpeed = chaseSpeed;
  destinationSetter->target = &target->node();
  anim->setBool("Run", true);
  moveWithDesiredVelocity();
}

void EnemySightNew::onAttack() {
  GameManager& manager = *GameManager::instance;
  faceHorizontally(manager.player->node().position());
  anim->setBool("Attack", true);
  // Zero speed holds the agent in place although its destination is still the target.
  NewAi->maxSpeed = 0;
  destinationSetter->target = &target->node();
  // A player without a body has no physics to stop.
  if (auto* body = player->getComponent<tp::Rigidbody>()) body->setIsKinematic(true);
  freezeOwnBody();
  manager.ControlsOff();
  PlayerDamage::instance->startSequence(std::string_view("playerDie"));
}

void EnemySightNew::onInvestigate() {
  timer += static_cast<float>(tp::Time::deltaTime());
  // Its own node as destination gives the agent nowhere to go while the enemy looks at the player.
  destinationSetter->target = &node();
  standStill();
  investigateSpot = player->node().position();
  faceHorizontally(GameManager::instance->player->node().position());
  if (timer >= investigateWait) {
    MavrelComming = false;
    setState(states::PATROL, "the investigation timed out");
    // Zeroed so that the next investigation does not time out at once.
    timer = 0;
  }
}

void EnemySightNew::OnEShock() {
  standStill();
  destinationSetter->target = &node();
  anim->setBool("EShock", true);
}

void EnemySightNew::onTriggerEnter(tp::Collider& other) {
  // Compares the object itself, not its tag, so while player is empty nothing matches.
  if (&other.gameObject() != player.get()) return;
  Alarm = false;
  setState(states::INVESTIGATE, "the player stepped into the noticing zone");
  investigateSpot = other.node().position();
  MavrelComming = true;
}

void EnemySightNew::onTriggerExit(tp::Collider& other) {
  // Leaving goes by tag instead, which is why player must be set before its tag is read.
  if (!player || other.gameObject().tag() != player->tag()) return;
  setState(states::PATROL, "the player left the noticing zone");
  // onPatrol returns early while a target is set, so without this the enemy would not walk its
  // route again.
  target.reset();
  playerInSight = false;
}

void EnemySightNew::OnIdle() {
  stopSequence("FSM");
  timer += static_cast<float>(tp::Time::deltaTime());
  destinationSetter->target = &node();
  anim->setBool("Attack", false);
  standStill();
}

// OnIdle goes first: it stops the "FSM" sequence and clears "Attack" before "Die" is set.
void EnemySightNew::Die() {
  OnIdle();
  freezeOwnBody();
  anim->setBool("Die", true);
  startSequence("DieOperation", DieOperation());
}

// Unlike Die, this leaves the "FSM" sequence running and changes the state instead. The removal
// afterwards is the same.
void EnemySightNew::PerformEShock() {
  Alarm = false;
  freezeOwnBody();
  setState(states::EShock, "electrocuted");
  startSequence("DieOperation", DieOperation());
}

tp::Sequence EnemySightNew::DieOperation() {
  co_await tp::wait(kBodyShownAfterDeath);
  // Only the mesh is hidden here; the object and its components stay for 3 more seconds.
  if (auto* body = gameObject().getComponentInChildren<tp::SkinnedMeshRenderer>(true)) body->setEnabled(false);
  co_await tp::wait(kGoneAfterHiding);
  // Must stay the last step, since it destroys the object this sequence runs on.
  tp::GameObject::destroy(gameObject());
}
