// SPDX-License-Identifier: MIT
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tp {

class AssetField;
class Node;

/// What a curve animates on its node.
enum class CurveProperty { Position, Rotation, Scale, Active };

const char* curvePropertyName(CurveProperty property);

/// A value on a node's animated property: `vec` for position and scale (local),
/// `rot` for the local rotation, `vec.x` (0 or 1) for the active flag.
struct PoseValue {
  glm::vec3 vec{0.0f};
  glm::quat rot{1, 0, 0, 0};
};

/// The property's current value on `node`.
PoseValue readPose(const Node& node, CurveProperty property);
/// Writes the value when the node holds another (a rotation as normalised),
/// so that an unchanged pose tells the node's watchers nothing.
void writePose(Node& node, CurveProperty property, const PoseValue& value);
/// a at t = 0, b at t = 1: linear for vectors, shortest-arc slerp for
/// rotations; the active flag takes whichever side weighs more.
PoseValue blendPose(CurveProperty property, const PoseValue& a, const PoseValue& b, float t);

struct CurveKey {
  float time;
  glm::vec3 value;  // position, scale, Euler degrees, or (0|1, 0, 0) for active
};

/// One animated property of one node, keyed in ascending time. Position,
/// rotation (Euler degrees, so turns past 180 degrees key naturally) and
/// scale interpolate linearly; the active flag steps. Before the first key
/// the first value holds, after the last the last.
///
/// JSON: {"path": "Model/Arm", "property": "rotation", "keys": [[0, 0, 0, 0], [0.5, 0, 90, 0]]}
/// "path" is '/'-separated child names from the animated object ("" or
/// absent: the object itself); a key is [time, x, y, z], or [time, 0|1] /
/// [time, true|false] for "active".
///
/// Curves from a model's clips key rotations as quaternions instead
/// (`rotations`, one per key, slerped), and may hold each key until the next
/// (`step`).
struct Curve {
  std::string path;
  CurveProperty property = CurveProperty::Position;
  std::vector<CurveKey> keys;
  std::vector<glm::quat> rotations;
  bool step = false;
  /// Every key holds one value (set by seal()), so sampling returns it as it is.
  bool constant = false;
  PoseValue constantPose;  // that value, as samplePose gives it
  /// The slerp between rotation keys i - 1 and i, worked out once by seal():
  /// sampling then gives what glm::slerp gives, without its acos and one sine.
  struct SlerpSpan {
    glm::quat to{1, 0, 0, 0};  // key i, negated when that is the shorter way
    bool linear = false;       // the keys are too close for a slerp: mixed
    float angle = 0;
    float sinAngle = 0;
  };
  std::vector<SlerpSpan> spans;  // spans[i] for keys i - 1, i; spans[0] unused

  /// Notes what the keys allow sampling to skip; call once they are all in.
  void seal();
  /// `cursor` (optional) keeps the key last found, where a clip played
  /// forward finds the next one without a search; any value is safe.
  glm::vec3 sample(float time, std::uint32_t* cursor = nullptr) const;
  PoseValue samplePose(float time, std::uint32_t* cursor = nullptr) const {
    return constant ? constantPose : sampleKeys(time, cursor);
  }
  /// samplePose(time, cursor).rot of a rotation curve, without the rest of the value.
  glm::quat sampleRotation(float time, std::uint32_t* cursor = nullptr) const {
    return constant ? constantPose.rot : sampleKeyedRotation(time, cursor);
  }
  float endTime() const { return keys.empty() ? 0.0f : keys.back().time; }
  /// The first key after `time`, which lies strictly between the first and the last key's.
  std::size_t keyAfter(float time, std::uint32_t* cursor) const {
    if (cursor && *cursor >= 1 && *cursor < keys.size() && keys[*cursor - 1].time <= time && time < keys[*cursor].time)
      return *cursor;  // still between the keys it found last
    return findKeyAfter(time, cursor);
  }

  static Curve parse(const AssetField& field);

 private:
  std::size_t findKeyAfter(float time, std::uint32_t* cursor) const;
  PoseValue sampleKeys(float time, std::uint32_t* cursor) const;
  glm::quat sampleKeyedRotation(float time, std::uint32_t* cursor) const;
};

/// A set of curves played together.
///
/// JSON: {"length": 1.0, "loop": true, "curves": [curve, ...]}. "length"
/// defaults to the last key time; "loop" (default false) repeats the clip,
/// otherwise it holds its last frame.
struct AnimationClip {
  float length = 0;
  bool loop = false;
  std::vector<Curve> curves;

  /// Where in the clip a state `time` seconds old is.
  float clipTime(float time) const {
    if (length <= 0) return 0;
    if (loop) return std::fmod(std::max(time, 0.0f), length);
    return std::clamp(time, 0.0f, length);
  }

  static AnimationClip parse(const AssetField& field);
};

}  // namespace tp
