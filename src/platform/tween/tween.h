// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "platform/tween/ease.h"
#include "platform/tween/tween_args.h"

namespace tp {

class GameObject;

/// Identifies one started tween; 0 means none was started.
using TweenId = std::uint64_t;

/// The tween library: moves, turns and scales scene objects over time from
/// an argument table.
///
/// Keys (matched ignoring case) every tween takes:
///   "time"       seconds from start to target (default 1);
///   "delay"      seconds before it starts (default 0); the start value is
///                read when the delay is over;
///   "easeType"   an ease curve, by name or EaseType (default linear);
///   "looptype"   "none", "loop", "pingPong", a LoopType or 0/1/2 (default none);
///   "oncomplete" a callback run when a tween that does not loop ends.
/// The target: a full vector under the tween's own key ("scale",
/// "rotation", "position", "amount") or single axes under "x", "y", "z"
/// (axes not given keep their current value).
///
/// Tweens advance in scaled time in the engine's advance step, after the
/// animators, so a tween wins over an animator on the same property. A tween
/// advances only while its object is active in the hierarchy, and ends with
/// its object.
///
/// One tween per kind per object: a new scale tween on an object replaces
/// its scale tween (running or paused), a new rotate-to or rotate-by replaces
/// its rotation tween, a new move replaces its move. The new one starts from
/// wherever the old one left the object; tweens of other kinds go on
/// untouched (and stay paused if they were).
///
/// Unknown keys, values of the wrong type and unknown ease or loop names log
/// one warning naming the key; the tween starts with the rest.
class Tween {
 public:
  /// Scales (local scale) to "scale" (vec3) or "x"/"y"/"z".
  static TweenId scaleTo(GameObject& target, const TweenArgs& args);
  /// Turns to the Euler angles in degrees "rotation" (or "x"/"y"/"z") along
  /// the shortest arc; world rotation unless "isLocal" is true.
  static TweenId rotateTo(GameObject& target, const TweenArgs& args);
  /// Turns by "amount" (vec3) or "x"/"y"/"z", in full turns (1 = 360
  /// degrees), about the object's own axes, starting from its rotation.
  static TweenId rotateBy(GameObject& target, const TweenArgs& args);
  /// Moves to "position" (or "x"/"y"/"z"); world position unless "isLocal" is true.
  static TweenId moveTo(GameObject& target, const TweenArgs& args);

  /// Pauses every tween of the object where it is.
  static void pause(GameObject& target);
  /// Resumes every paused tween of the object from where it paused.
  static void resume(GameObject& target);
  /// Stops every tween of the object, leaving it where it is.
  static void stop(GameObject& target);
  static void stop(TweenId id);

  /// Whether the tween still exists (running or paused).
  static bool isActive(TweenId id);
  static bool isPaused(TweenId id);
  /// Tweens of the object, running or paused.
  static int count(const GameObject& target);
};

}  // namespace tp
