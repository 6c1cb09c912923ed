// SPDX-License-Identifier: MIT
#pragma once
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/physics/physics.h"
#include "platform/reflect/binder_fwd.h"

/// Eases its camera towards a view node: after each frame's updates, with
/// t = frame time x trasitionSpeed (at most 1), the position closes a
/// fraction t of the gap and each Euler angle turns a fraction t the shorter
/// way round, so the camera never overshoots and lands at once when t is 1.
/// Easing starts with the first activation (`app`) and is never switched off.
/// While the view hangs from `clearFrom` (the player's view pivot), the
/// camera stays on the near side of any solid between that node and itself,
/// `clearance` short of it, so indoors it never looks through a wall or floor.
/// A ceiling the view would rise into lowers the camera to `clearance` under
/// it rather than pulling it in, so under a low ceiling the camera stays back
/// at the walls and the player is still seen whole. Pulled in closer than
/// kCloseFraction of the view's distance (a wall just behind the player), it
/// also looks down by up to kClosePitch more, so the player stays in the
/// frame rather than below it.
class MoveCamera : public tp::Component {
 public:
  /// A solid whose face turns down this much (normal y below minus this) is a ceiling.
  static constexpr float kCeilingNormal = 0.7f;
  static constexpr float kCloseFraction = 0.25f;
  static constexpr float kClosePitch = 40;
  /// Looking down no steeper than this, in degrees.
  static constexpr float kMaxPitch = 75;

  float trasitionSpeed = 0;
  tp::Ref<tp::Node> currentview;
  bool app = false;
  tp::Ref<tp::Node> clearFrom;
  float clearance = 0.25f;

  void onEnable() override;
  void lateUpdate() override;
  static void bind(tp::Binder<MoveCamera>& b);

 private:
  /// Where the camera may stand on the way from the pivot `from` to `at`.
  glm::vec3 clearOf(glm::vec3 from, glm::vec3 at) const;
  /// The pitch `pitch` (degrees) with the look-down for a camera at `at`.
  float lookDown(float pitch, glm::vec3 pivot, glm::vec3 at) const;
  /// The first solid within `clearance` past `to` on the segment from `from`.
  std::optional<tp::RaycastHit> firstSolid(glm::vec3 from, glm::vec3 to) const;

  /// A rotation's Euler angles, worked out again only when its bits change: each frame
  /// asks for the view's and the camera's, which mostly hold still.
  struct EulerOf {
    glm::quat rotation{0, 0, 0, 0};  // none yet
    glm::vec3 degrees{0};
    glm::vec3 operator()(const glm::quat& q);
  };
  EulerOf viewEuler_, cameraEuler_;
};
