// SPDX-License-Identifier: MIT
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class AIDestinationSetter;
class Animator;
class BoxCollider;
class Camera;
class Collider;
class NavMeshAgent;
class ThirdPersonCharacter;
}  // namespace tp

/// The house owner's brain, on the enemy's scene object (with a NavMeshAgent,
/// an AIDestinationSetter, a ThirdPersonCharacter, an Animator, a Rigidbody
/// and a trigger BoxCollider: the noticing zone).
///
/// Activation places the enemy at its level's start point (child 0 of the
/// level's group under GameManager.PelkorPositions), takes the group as its
/// patrol route (wayPointInd is kept) and starts "FSM", which runs the current
/// state's operation once per frame, after the frame's updates.
///
/// Each physics step three rays of sightDistance leave the eye
/// (heightMultiplier above the pivot) straight ahead and 45 degrees to each
/// side; a ray that meets a collider tagged like the player starts a chase, or
/// an attack within attackDistance. There is no angle test: a player beside or
/// behind the enemy, or behind a wall or closed door, is not seen. A chase is
/// given up beyond sightDistance ("lookAround"), and a raised alarm overrides
/// everything with Trapped.
///
/// Named sequences: "FSM", "targetSetter" (blinds for 3 s, then a sight
/// range of 40), "DieOperation" (removes the enemy 8 s after it dies or is
/// shocked). Operations: SetAlarm(node), Die(), PerformEShock().
///
/// Missing scene data (no GameManager, no level group, no player) stops the
/// callback with one log line. A level group without children leaves the
/// enemy where it stands, on guard.
class EnemySightNew : public tp::Component {
 public:
  enum class states : std::int32_t { PATROL = 0, CHASE = 1, ATTACK = 2, INVESTIGATE = 3, Trapped = 4, EShock = 5 };

  static tp::Ref<EnemySightNew> inst;

  tp::Ref<tp::GameObject> DeathParticle;
  float fieldOfView = 360;
  bool playerInSight = false;
  tp::Ref<tp::AIDestinationSetter> destinationSetter;
  tp::Ref<tp::ThirdPersonCharacter> character;
  tp::Ref<tp::BoxCollider> col;
  tp::Ref<tp::Animator> anim;
  tp::Ref<tp::GameObject> mainCamera;
  std::vector<tp::Ref<tp::GameObject>> MavrelMovementPoints;
  states state = states::PATROL;
  bool alive = false;
  std::vector<tp::Ref<tp::GameObject>> waypoints;
  int wayPointInd = 0;
  float patrolSpeed = 0.2f;
  float chaseSpeed = 1;
  tp::Ref<tp::GameObject> target;
  float attackDistance = 1;
  tp::Ref<tp::GameObject> player;
  tp::Ref<tp::Collider> playercol;
  tp::Ref<tp::Camera> mycam;
  std::vector<glm::vec4> planes;
  glm::vec3 investigateSpot{0.0f};
  float timer = 0;
  float investigateWait = 10;
  tp::Ref<tp::NavMeshAgent> NewAi;
  float heightMultiplier = 0.5f;
  float sightDistance = 60;
  tp::Ref<tp::Node> LookAtTarget;
  bool Alarm = false;
  tp::Ref<tp::Node> AlarmTarget;
  tp::Ref<tp::BoxCollider> sphereCollider;

  /// Raises the alarm: from the next physics step the enemy runs to `target`.
  void SetAlarm(tp::Node& target);
  /// Stops the state machine, plays "Die" and removes the enemy 8 s later.
  void Die();
  /// Electrocutes the enemy (state EShock) and removes it 8 s later.
  void PerformEShock();

  /// One sight ray of the last physics step, for the debug overlay.
  struct SightRay {
    glm::vec3 from{0.0f}, to{0.0f};
    bool hitPlayer = false;
  };
  const std::array<SightRay, 3>& sightRays() const { return rays_; }
  static const char* stateName(states s);

  void awake() override;
  void onEnable() override;
  void fixedUpdate() override;
  void lateUpdate() override;
  void onTriggerEnter(tp::Collider& other) override;
  void onTriggerExit(tp::Collider& other) override;
  static void bind(tp::Binder<EnemySightNew>& b);

 private:
  /// Every write of `state` goes through here, so a debug run can tell why.
  void setState(states next, std::string_view reason);
  void sightTest();

  tp::Sequence FSM();
  tp::Sequence targetSetter();
  tp::Sequence DieOperation();

  // Per-frame state operations.
  void onPatrol();
  void onChase();
  void onAttack();
  void onInvestigate();
  void OnAlarm();
  void OnEShock();
  void OnIdle();

  void moveWithDesiredVelocity();
  void standStill();
  void faceHorizontally(glm::vec3 point);
  void freezeOwnBody();

  bool MavrelComming = false;
  std::array<SightRay, 3> rays_{};
};
