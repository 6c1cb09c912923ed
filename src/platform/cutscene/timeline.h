// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/animation_clip.h"
#include "platform/reflect/asset_cache.h"
#include "platform/reflect/codec_fwd.h"

namespace tp {

enum class TrackType { Activation, Transform, Animation, Camera };

/// What an activation track leaves its object at when the timeline stops.
enum class AfterPlayback { Revert, Active, Inactive, Keep };

struct ActivationInterval {
  double start = 0;
  double end = 0;
};

/// Plays an animator state when the timeline reaches `time`.
struct AnimationCue {
  double time = 0;
  std::string state;
  int layer = -1;  // -1: the first layer that has the state
};

struct CameraKey {
  double time = 0;
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
};

/// One track: what it does to the object it is bound to.
struct TimelineTrack {
  TrackType type = TrackType::Activation;
  std::string binding;  // a binding name the director maps to an object...
  std::string path;     // ...or a scene path ("/Root/Child")

  std::vector<ActivationInterval> intervals;  // activation
  AfterPlayback after = AfterPlayback::Revert;
  std::vector<Curve> curves;       // transform: local keys, paths below the bound object
  std::vector<AnimationCue> cues;  // animation
  std::vector<CameraKey> keys;     // camera: world poses

  /// The binding name or the path, for log lines.
  const std::string& target() const { return binding.empty() ? path : binding; }
  /// Activation: whether `time` lies in an interval (ends included).
  bool activeAt(double time) const;
  /// Animation: the last cue at or before `time`, or -1.
  int cueAt(double time) const;
  /// Camera: the pose at `time` (linear position, slerped rotation; held outside the keys).
  void poseAt(double time, glm::vec3& position, glm::quat& rotation) const;
};

/// A cutscene: a duration and tracks over it. Immutable once loaded.
///
/// File assets/timelines/<Name>.json:
///   {"description": "...",
///    "duration": 4.0,                    (default: the end of the last track)
///    "bindings": {"CutsceneCamera": "what the scene binds there", ...},
///    "tracks": [
///      {"type": "activation", "binding": "CutsceneCamera", "intervals": [[0, 4]],
///       "after": "revert" | "active" | "inactive" | "keep"},
///      {"type": "transform", "binding": "Door", "curves": [curve, ...]},
///      {"type": "animation", "path": "/Level/Player", "cues": [{"time": 0.5, "state": "Run", "layer": 0}]},
///      {"type": "camera", "binding": "CutsceneCamera",
///       "keys": [{"time": 0, "position": [x, y, z], "rotation": [x, y, z]}]}]}
/// A track names its object by "binding" or by "path". When "bindings" is
/// given it documents the binding names the scene must provide, and every
/// track's binding must be one of them. Curves are described at Curve;
/// camera rotations are Euler degrees.
struct Timeline {
  std::string name;
  double duration = 0;
  std::vector<std::string> bindingNames;
  std::vector<TimelineTrack> tracks;

  /// Builds a timeline from JSON; throws LoadError naming `file` and the field.
  static std::shared_ptr<const Timeline> parse(const Json& json, std::string name, const std::string& file);
  /// assets/timelines/<name>.json, loaded once and shared; throws LoadError.
  static std::shared_ptr<const Timeline> load(std::string_view name);
  /// As load, but logs one error line and returns null on failure.
  static std::shared_ptr<const Timeline> tryLoad(std::string_view name);
  /// The timelines loaded so far (folder "timelines").
  static AssetCache<const Timeline>& cache();
};

/// A reference to a timeline asset, as scene fields hold it.
using TimelineAsset = std::shared_ptr<const Timeline>;

/// Scene JSON: the asset name ("Level1StartTimeLine") or null. A name that
/// does not load logs one error naming the scene field and the asset, and
/// leaves the field empty.
template <>
struct Codec<TimelineAsset> {
  static void read(const Json& j, TimelineAsset& v, LoadContext& cx);
  static Json write(const TimelineAsset& v, SaveContext&);
};

}  // namespace tp
