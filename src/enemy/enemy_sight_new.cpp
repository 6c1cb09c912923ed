// SPDX-License-Identifier: MIT
// The enemy's set-up, state machine, sight test, alarm and blinding.
#include "enemy/enemy_sight_new.h"

#include <cstdio>
#include <string>

#include "enemy/enemy_debug.h"
#include "flow/game_manager.h"
#include "flow/level_table.h"
#include "flow/player_prefs_manager.h"
#include "flow/require.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/nav/destination_setter.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/third_person_character.h"
#include "platform/physics/physics.h"
#include "platform/physics/shape_colliders.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"

// Runs the enemy through one shared variable, state. onEnable places it, gathers its components
// and route and starts FSM, which performs the current state's operation once per frame.
// fixedUpdate calls sightTest, which rewrites the state from three rays, the player's distance and
// the alarm flag, so a state set in a physics step takes effect when FSM next resumes. SetAlarm
// and targetSetter do not touch the state themselves: they change Alarm and sightDistance, and
// sightTest draws the consequences.
tp::Ref<EnemySightNew> EnemySightNew::inst;

namespace {

constexpr const char* kEnemyTag = "DrevvyEnemy";
/// The sight range once a blinding has worn off.
constexpr float kRangeAfterBlinding = 40;

/// A reason with the player's distance, written only when the state log is on.
std::string why(const char* what, float distance) {
  // setState ignores the reason while the log is off, so an empty string is enough and the
  // formatting is spared in each physics step that meets the player.
  if (!enemy_debug::stateLog()) return {};
  char text[96];
  std::snprintf(text, sizeof text, "%s, %.2f away", what, distance);
  return text;
}

}  // namespace

const char* EnemySightNew::stateName(states s) {
  switch (s) {
    case states::PATROL: return "PATROL";
    case states::CHASE: return "CHASE";
    case states::ATTACK: return "ATTACK";
    case states::INVESTIGATE: return "INVESTIGATE";
    case states::Trapped: return "Trapped";
    case states::EShock: return "EShock";
  }
  return "?";
}

void EnemySightNew::setState(states next, std::string_view reason) {
  // A ray on the player requests the same state step after step; the comparison keeps that to one
  // line. Logging has to come before the write, which destroys the old state.
  if (next != state && enemy_debug::stateLog())
    enemy_debug::logStateChange(stateName(state), stateName(next), reason);
  state = next;
}

void EnemySightNew::awake() { tp::singleton::takeNewest(inst, *this); }

void EnemySightNew::onEnable() {
  GameManager& manager = *GameManager::instance;
  tp::GameObject* self = tp::GameObject::findWithTag(kEnemyTag);
  if (!self) throw tp::MissingReference(std::string("no object is tagged \"") + kEnemyTag + "\"");
  // Mavrel is whichever object the tag search returned, and it is that object, reached through the
  // manager, that is moved to the start point below.
  manager.Mavrel = self;

  const std::vector<tp::Node*>& groups = manager.PelkorPositions->children();
  // The stored activity preference selects the group, so the order of the children under
  // PelkorPositions has to follow the level numbering.
  tp::Node& group = *levelEntry(groups, PlayerPrefsManager::ActivityPref(), "PelkorPositions");
  if (group.childCount() > 0) {
    tp::Node& start = group.child(0);
    manager.Mavrel->node().setPositionAndRotation(start.position(), start.rotation());
    tp::log("PositionSet");
  } else {
    tp::log(gameObject().name() + ": level group '" + group.gameObject().name() +
            "' has no points; the enemy stands guard where it is");
  }

  // Each activation appends the whole group again, so without this a second one would double the
  // route.
  MavrelMovementPoints.clear();
  for (tp::Node* point : group.children()) MavrelMovementPoints.emplace_back(&point->gameObject());
  sphereCollider = getComponent<tp::BoxCollider>();
  // This is a copy: targetSetter picks from waypoints, and a later change to MavrelMovementPoints
  // alone does not reach it.
  waypoints = MavrelMovementPoints;

  player = manager.player;
  anim = getComponent<tp::Animator>();
  NewAi = getComponent<tp::NavMeshAgent>();
  destinationSetter = getComponent<tp::AIDestinationSetter>();
  character = getComponent<tp::ThirdPersonCharacter>();
  playercol = player->getComponent<tp::Collider>();
  col = sphereCollider;

  setState(states::PATROL, "activated");
  // Has to precede startSequence, because FSM ends at its first test of a false alive. sightTest
  // also does nothing until this is set.
  alive = true;
  stopSequence("FSM");  // re-enabling the component alone leaves the old one running
  startSequence("FSM", FSM());
}

tp::Sequence EnemySightNew::FSM() {
  while (alive) {
    // Each pass must suspend here, or the loop would never hand control back to the frame. Waiting
    // before the switch also means that the state is read fresh after the pause, including changes
    // made by sightTest meanwhile.
    co_await tp::nextFrame();
    switch (state) {
      case states::PATROL: onPatrol(); break;
      case states::CHASE: onChase(); break;
      case states::ATTACK: onAttack(); break;
      case states::INVESTIGATE: onInvestigate(); break;
      // Trapped is the alarm state: its operation walks the enemy to AlarmTarget and leaves the
      // state on arrival.
      case states::Trapped: OnAlarm(); break;
      case states::EShock: OnEShock(); break;
    }
  }
}

void EnemySightNew::fixedUpdate() { sightTest(); }

void EnemySightNew::sightTest() {
  if (!alive || !player) return;  // not set up: activation said why
  tp::Node& self = node();
  const glm::vec3 position = self.position();
  // Measured from pivot to pivot rather than from the eye; the same value decides between attack
  // and chase and ends a chase.
  const float d = glm::distance(player->node().position(), position);
  const glm::vec3 eye = position + glm::vec3(0, 1, 0) * heightMultiplier;
  const glm::vec3 f = self.forward(), r = self.right();
  // Forward and right are perpendicular unit vectors, so their sum is about 1.41 long and points
  // 45 degrees to the side. Normalising keeps the side rays at sightDistance instead of 1.41 times
  // that.
  const glm::vec3 directions[3] = {f, glm::normalize(f + r), glm::normalize(f - r)};
  const std::string& playerTag = player->tag();
  for (int i = 0; i < 3; ++i) {
    SightRay& ray = rays_[i];
    ray.from = eye;
    ray.to = eye + directions[i] * sightDistance;
    ray.hitPlayer = false;
    auto hit = tp::Physics::raycast(eye, directions[i], sightDistance);
    if (!hit) continue;
    ray.to = hit->point;
    // A ray stopped by anything else leaves the state alone. Losing sight of the player therefore
    // ends no chase in this test; only the distance check after the loop does.
    if (!hit->gameObject || hit->gameObject->tag() != playerTag) continue;
    ray.hitPlayer = true;
    // With the default attackDistance of 1, a player 0.8 away gives ATTACK and one 3 away gives
    // CHASE. When several rays hit, they share d and so agree on the state.
    setState(d <= attackDistance ? states::ATTACK : states::CHASE, why("a sight ray met the player", d));
    target = player;
  }
  if (state == states::CHASE && d > sightDistance) {
    anim->play("lookAround");
    setState(states::PATROL, why("the player went out of sight range", d));
    target.reset();
  }
  // Comes last so that the alarm wins over what the rays and the distance decided in this same
  // step. It is applied again in each step until OnAlarm clears the flag.
  if (Alarm) setState(states::Trapped, "the alarm is on");
}

void EnemySightNew::SetAlarm(tp::Node& alarmTarget) {
  AlarmTarget = &alarmTarget;
  // The flag must not be raised without a target, because OnAlarm dereferences AlarmTarget
  // unchecked once sightTest has turned the flag into Trapped.
  Alarm = true;
  requireComponent<tp::AudioSource>(GameManager::instance->gameObject()).play();
  MavrelComming = true;
}

void EnemySightNew::OnAlarm() {
  NewAi->maxSpeed = chaseSpeed;
  destinationSetter->target = AlarmTarget;
  moveWithDesiredVelocity();
  if (glm::distance(node().position(), AlarmTarget->position()) < 2) {
    setState(states::INVESTIGATE, "reached the alarm");
    // Without this the next sightTest would put the enemy straight back into Trapped and
    // INVESTIGATE would not last.
    Alarm = false;
  }
}

tp::Sequence EnemySightNew::targetSetter() {
  tp::log("uk");
  // A zero range also breaks off a running chase: at the next physics step the player's distance
  // exceeds 0, so sightTest returns to PATROL and drops the target.
  sightDistance = 0;
  co_await tp::wait(1);
  if (waypoints.empty()) tp::log(gameObject().name() + ": no patrol point to return to while blinded");
  else destinationSetter->target = &levelEntry(waypoints, wayPointInd, "waypoints")->node();
  co_await tp::wait(2);
  // The earlier range is not restored: an enemy with the default 60 continues with 40, and chases
  // are then given up beyond 40 as well.
  sightDistance = kRangeAfterBlinding;
}

void EnemySightNew::bind(tp::Binder<EnemySightNew>& b) {
  using S = states;
  b.enumeration<S>("states", {{"PATROL", S::PATROL},
                              {"CHASE", S::CHASE},
                              {"ATTACK", S::ATTACK},
                              {"INVESTIGATE", S::INVESTIGATE},
                              {"Trapped", S::Trapped},
                              {"EShock", S::EShock}});
  b.field("DeathParticle", &EnemySightNew::DeathParticle)
      .field("fieldOfView", &EnemySightNew::fieldOfView)
      .field("playerInSight", &EnemySightNew::playerInSight)
      .field("destinationSetter", &EnemySightNew::destinationSetter)
      .field("character", &EnemySightNew::character)
      .field("col", &EnemySightNew::col)
      .field("anim", &EnemySightNew::anim)
      .field("mainCamera", &EnemySightNew::mainCamera)
      .field("MavrelMovementPoints", &EnemySightNew::MavrelMovementPoints)
      .field("state", &EnemySightNew::state)
      .field("alive", &EnemySightNew::alive)
      .field("waypoints", &EnemySightNew::waypoints)
      .field("wayPointInd", &EnemySightNew::wayPointInd)
      .field("patrolSpeed", &EnemySightNew::patrolSpeed)
      .field("chaseSpeed", &EnemySightNew::chaseSpeed)
      .field("target", &EnemySightNew::target)
      .field("attackDistance", &EnemySightNew::attackDistance)
      .field("player", &EnemySightNew::player)
      .field("playercol", &EnemySightNew::playercol)
      .field("mycam", &EnemySightNew::mycam)
      .field("planes", &EnemySightNew::planes)
      .field("investigateSpot", &EnemySightNew::investigateSpot)
      .field("timer", &EnemySightNew::timer)
      .field("investigateWait", &EnemySightNew::investigateWait)
      .field("NewAi", &EnemySightNew::NewAi)
      .field("heightMultiplier", &EnemySightNew::heightMultiplier)
      .field("sightDistance", &EnemySightNew::sightDistance)
      .field("LookAtTarget", &EnemySightNew::LookAtTarget)
      .field("Alarm", &EnemySightNew::Alarm)
      .field("AlarmTarget", &EnemySightNew::AlarmTarget)
      .field("sphereCollider", &EnemySightNew::sphereCollider);
  b.op("SetAlarm", &EnemySightNew::SetAlarm).op("Die", &EnemySightNew::Die).op("PerformEShock", &EnemySightNew::PerformEShock);
  b.sequence("FSM", &EnemySightNew::FSM)
      .sequence("targetSetter", &EnemySightNew::targetSetter)
      .sequence("DieOperation", &EnemySightNew::DieOperation);
}

TP_REGISTER_COMPONENT(EnemySightNew);
