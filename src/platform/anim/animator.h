// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {

class Renderer;

/// Whether an animator poses its nodes while none of its renderers is in view.
enum class AnimatorCullingMode {
  AlwaysAnimate,
  /// Out of view, the clocks, transitions and events run on but the transforms are
  /// not written; the pose is sampled again on the first frame back in view.
  /// Only for controllers that animate transforms alone (no active flags).
  CullUpdateTransforms,
};

/// Plays an animation controller on its object and the object's children.
///
/// Each frame (the engine's advance step, scaled time) every layer's state
/// clock runs on, the first transition whose conditions hold fires (triggers
/// it tests are consumed), and the pose is written: every node property the
/// controller animates starts from the value it had when the controller was
/// bound (the rest pose), the base layer's state writes its keys, and each
/// higher layer blends its state's keys over that by the layer's weight.
/// During a cross-fade the source and destination states blend; no other
/// transition of that layer fires until the fade ends. Any-state transitions
/// never fire into the state the layer is already in.
///
/// Parameters the controller lacks, unknown states and layers outside the
/// controller log one warning (once per animator and name) and change nothing.
/// A disabled animator, or one on an inactive object, keeps its last pose and
/// its clocks stand still.
///
/// Scene JSON: {"type": "Animator", "controller": "Player", "speed": 1,
/// "cullingMode": "AlwaysAnimate"}.
/// Operations for event lists (one string argument): "Play" (a state),
/// "SetTrigger", "ResetTrigger", "SetBoolTrue", "SetBoolFalse" (a parameter),
/// "SetController" (an asset name); "enabled" (bool) as every component.
class Animator : public Component {
 public:
  /// Playback speed of every layer (1 = normal).
  float speed = 1;
  AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;

  const AnimatorControllerAsset& controller() const { return controller_; }
  /// Swaps the controller: the old one's rest pose is put back, parameters
  /// and layers start from the new controller's defaults.
  void setController(AnimatorControllerAsset controller);
  /// Swaps to the controller asset `name`; logs and keeps the current one when it cannot load.
  void setController(const std::string& name);

  void setBool(const std::string& name, bool value);
  bool getBool(const std::string& name);
  void setFloat(const std::string& name, float value);
  float getFloat(const std::string& name);
  /// Sets a trigger; it stays set until a transition that tests it fires.
  void setTrigger(const std::string& name);
  void resetTrigger(const std::string& name);
  /// Whether a trigger is set (false for names the controller lacks).
  bool isTriggerSet(const std::string& name) const;

  int layerCount() const { return static_cast<int>(layers_.size()); }
  /// 0..1 (clamped). The base layer (0) always counts fully.
  void setLayerWeight(int layer, float weight);
  float getLayerWeight(int layer);

  /// Jumps to `state` on `layer` (-1: the first layer that has it), from its start.
  void play(const std::string& state, int layer = -1);
  /// Cross-fades to `state` over `duration` seconds.
  void crossFade(const std::string& state, float duration, int layer = -1);
  /// The state a layer is in (the source while cross-fading); "" without a controller.
  std::string currentStateName(int layer = 0) const;
  /// The destination of the running cross-fade, or "".
  std::string nextStateName(int layer = 0) const;
  bool isInTransition(int layer = 0) const;
  /// Seconds the layer's current state has played (times its speeds).
  float stateTime(int layer = 0) const;

  /// One frame of `dt` scaled seconds; the engine calls it in its advance step.
  void advance(float dt);

  void awake() override;
  void onDestroy() override;

  static void bind(Binder<Animator>& b);

 private:
  struct LayerRun {
    int state = 0;
    float time = 0;
    int next = -1;
    float nextTime = 0;
    float fade = 0;
    float fadeDuration = 0;
    float weight = 1;
    // No exit of this state opened when the parameters were at this version.
    int shutState = -1;
    std::uint64_t shutVersion = 0;
  };
  struct SlotBinding {
    Ref<Node> node;
    PoseValue rest;
    CurveProperty property = CurveProperty::Position;  // the controller slot's, kept beside the node
    // pose_'s value was written to the node, which has not changed since it counted `changes`.
    bool written = false;
    std::uint32_t changes = 0;
  };
  /// What a layer's sampled pose depends on: equal inputs sample equal poses.
  struct SampleInputs {
    int state = -1;  // -1: the layer weighs nothing
    float clipTime = 0;
    int next = -1;
    float nextClipTime = 0;
    float fade = 0;
    float weight = 0;
    bool operator==(const SampleInputs&) const = default;
  };

  // Single-argument forms for event lists.
  void playOp(const std::string& state) { play(state); }
  void setBoolTrue(const std::string& name) { setBool(name, true); }
  void setBoolFalse(const std::string& name) { setBool(name, false); }

  void reset();
  void bindNodes();
  void restoreRest();
  int parameter(const std::string& name, ParameterType type);
  void setValue(int index, float value);
  bool validLayer(int layer, const char* what);
  int resolveState(const std::string& state, int& layer);
  bool conditionsHold(const AnimatorTransition& t) const;
  void startTransition(LayerRun& run, int to, float duration);
  /// Runs the layer's clocks `step` seconds on (times the state speeds) and fires the first open exit.
  void stepLayer(const AnimatorLayer& layer, LayerRun& run, float step);
  void tryExits(const AnimatorLayer& layer, LayerRun& run);
  void samplePose();
  /// Samples again only the base state's moving curves, when the rest of pose_
  /// stands as the last sample of that state left it; false when it cannot.
  bool sampleMovingKeys();
  /// Whether this frame's pose can go unwritten: culled, posed before, and no renderer in view.
  bool culled() const;
  /// Whether pose_ was sampled from what the layers are at now.
  bool poseIsCurrent();
  /// Writes the state's keys at `clipTime` into `out`, marking them in `has` when given.
  void sampleState(const AnimatorState& state, float clipTime, std::vector<PoseValue>& out, std::vector<char>* has,
                   std::vector<std::uint32_t>& cursors);
  void warnOnce(const std::string& key, const std::string& message);
  std::string label() const;

  AnimatorControllerAsset controller_;
  std::vector<float> values_;  // per parameter: bools and triggers 0/1, floats
  std::uint64_t valuesVersion_ = 0;  // counts changes of values_
  std::vector<LayerRun> layers_;
  std::vector<SlotBinding> slots_;
  bool bound_ = false;  // slots_ match controller_ and hold their rest values
  bool live_ = false;   // awake ran
  bool posed_ = false;  // the bound slots have been written once
  bool transformsOnly_ = false;  // the controller animates no active flags
  std::vector<Ref<Renderer>> renderers_;  // under the object when the slots were bound
  std::set<std::string> warned_;
  // Scratch buffers for sampling, kept to avoid per-frame allocation.
  std::vector<PoseValue> pose_, from_, to_;
  std::vector<char> hasFrom_, hasTo_;
  std::vector<std::uint32_t> fromCursors_, toCursors_;  // per slot: the key its curve found last
  // The layers' inputs pose_ was sampled from (a held pose, a closed door, a
  // clip played out, is not sampled again); cleared when the slots are bound.
  std::vector<SampleInputs> sampled_;
  int baseOnlyState_ = -1;  // the base state pose_ was last sampled from alone, or -1
};

}  // namespace tp
