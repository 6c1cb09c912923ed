// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/reflect/asset_cache.h"
#include "platform/reflect/codec_fwd.h"

namespace tp {

enum class ParameterType { Bool, Trigger, Float };

const char* parameterTypeName(ParameterType type);

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Bool;
  float defaultValue = 0;  // bools and triggers: 0 or 1
};

/// One test of a transition. Bools compare with `equals`, floats are
/// greater or less than `threshold`, triggers test that they are set.
struct TransitionCondition {
  enum class Test { Equals, Greater, Less, TriggerSet };
  int parameter = 0;
  Test test = Test::TriggerSet;
  bool equals = true;
  float threshold = 0;
};

/// Moves a layer from `from` (or from any state, `from` = -1) to `to` when
/// every condition holds and, with an exit time, once the source state has
/// played that fraction of its clip. `duration` seconds of cross-fade.
struct AnimatorTransition {
  int from = -1;
  int to = 0;
  std::vector<TransitionCondition> conditions;
  float duration = 0;
  std::optional<float> exitTime;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // null: a state that animates nothing
  float speed = 1;
  std::vector<int> curveSlots;  // the controller slot of each curve of `clip`
  /// The layer's transitions that may leave this state, in the order they are
  /// tried: the any-state ones (but those into this state), then its own.
  std::vector<int> exits;
  bool timedExits = false;  // some of them wait for an exit time
  /// The curves of `clip` whose keys differ, which alone move from one sample to the next.
  std::vector<int> movingCurves;
  bool curvesShareSlots = false;  // two curves of `clip` animate one slot (the later wins)
};

struct AnimatorLayer {
  std::string name;
  float weight = 1;  // the starting weight; layer 0 always counts fully
  /// A node name: the layer moves only what lies at or under nodes of that
  /// name (a bone mask); "" for everything.
  std::string mask;
  std::vector<char> inMask;  // per controller slot, when there is a mask
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  int findState(std::string_view name) const;
};

/// A node property that some state of the controller animates.
struct AnimatedSlot {
  std::string path;
  CurveProperty property;
};

/// A controller asset: parameters, layers of states with clips, and the
/// transitions between states. Immutable once loaded; animators share it.
///
/// File assets/animators/<Name>.json:
///   {"description": "what the controller is for and which children it animates",
///    "parameters": [{"name": "RUN", "type": "bool"|"trigger"|"float", "default": false}],
///    "clips": {"Walk": clip, ...},                     (optional, shared by name)
///    "model": {"name": "Kid", "path": "Model", "loop": ["Idle", "Walk"]},  (optional)
///    "layers": [{"name": "Base", "weight": 1, "mask": "Spine", "defaultState": "Idle",
///      "states": [{"name": "Idle", "clip": "Walk" | clip | null, "speed": 1}],
///      "transitions": [{"from": "Idle" | "*", "to": "Run", "duration": 0.2, "exitTime": 0.9,
///        "conditions": [{"param": "RUN", "equals": true}, {"param": "Forward", "greater": 0.1},
///                       {"param": "Forward", "less": 0.1}, {"param": "bite"}]}]}]}
/// Clips are described at AnimationClip. "model" adds the clips of the model
/// assets/models/<name>.glb under their own names (a clip of the file's own
/// keeps its name), for the model's tree spawned at the child "path"; those
/// named in "loop" repeat. "mask" limits a layer to what lies under a node
/// of that name. "from": "*" is any state.
/// A transition needs a condition or an exit time. Layer 0 is the base
/// layer; higher layers override it by their weight.
struct AnimatorController {
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
  std::vector<AnimatedSlot> slots;

  /// Index of the parameter, or -1.
  int findParameter(std::string_view name) const;

  /// Builds a controller from JSON; throws LoadError naming `file` and the field.
  static std::shared_ptr<const AnimatorController> parse(const Json& json, std::string name, const std::string& file);
  /// assets/animators/<name>.json, loaded once and shared; throws LoadError.
  static std::shared_ptr<const AnimatorController> load(std::string_view name);
  /// As load, but logs one error line and returns null on failure.
  static std::shared_ptr<const AnimatorController> tryLoad(std::string_view name);
  /// The controllers loaded so far (folder "animators").
  static AssetCache<const AnimatorController>& cache();
};

/// A reference to a controller asset, as scene fields hold it.
using AnimatorControllerAsset = std::shared_ptr<const AnimatorController>;

/// Scene JSON: the asset name ("Player") or null. A name that does not load
/// logs one error naming the scene field and the asset, and leaves the field empty.
template <>
struct Codec<AnimatorControllerAsset> {
  static void read(const Json& j, AnimatorControllerAsset& v, LoadContext& cx);
  static Json write(const AnimatorControllerAsset& v, SaveContext&);
};

}  // namespace tp
