// SPDX-License-Identifier: MIT
#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/anim/animation_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/reflect/registry.h"
#include "platform/render/renderer.h"

namespace tp {

// Plays an animator controller on a tree of nodes. Setting a controller rebuilds the parameter
// values and one run per layer; binding then finds the node for each animated slot and records its
// rest value, from which every full pose is built. Each frame, advance steps the layers through
// their states and fades, samples the curves into one pose value per slot, and writes the
// transforms, then the active flags. Several records let a frame skip work that would give the
// same result (the values version, the last sample inputs, the last base-only state, the written
// marks), so code that changes the values, layers or slots must keep these in step.
TP_REGISTER_COMPONENT(Animator);

// setController is overloaded, so the casts choose which overload each entry binds: the asset one
// for the property, the name one for the op.
void Animator::bind(Binder<Animator>& b) {
  using AssetSetter = void (Animator::*)(AnimatorControllerAsset);
  using NameSetter = void (Animator::*)(const std::string&);
  b.property<AnimatorControllerAsset>("controller", &Animator::controller,
                                      static_cast<AssetSetter>(&Animator::setController))
      .field("speed", &Animator::speed)
      .field("cullingMode", &Animator::cullingMode)
      .enumeration<AnimatorCullingMode>("AnimatorCullingMode",
                                        {{"AlwaysAnimate", AnimatorCullingMode::AlwaysAnimate},
                                         {"CullUpdateTransforms", AnimatorCullingMode::CullUpdateTransforms}})
      .op("Play", &Animator::playOp)
      .op("SetTrigger", &Animator::setTrigger)
      .op("ResetTrigger", &Animator::resetTrigger)
      .op("SetBoolTrue", &Animator::setBoolTrue)
      .op("SetBoolFalse", &Animator::setBoolFalse)
      .op("SetController", static_cast<NameSetter>(&Animator::setController));
}

std::string Animator::label() const { return "Animator on '" + node().path() + "'"; }

// One warning for each key until reset() clears the set, so a call repeated every frame does not
// flood the log and a new controller can warn about the same names again.
void Animator::warnOnce(const std::string& key, const std::string& message) {
  if (warned_.insert(key).second) warning(label() + ": " + message);
}

// ---------------------------------------------------------------- controller

void Animator::setController(AnimatorControllerAsset asset) {
  // The old rest values go back while the old controller is still held, because restoreRest reads
  // each slot's property from it. Without this step, bindNodes would record the last animated pose
  // as the new rest.
  if (bound_) restoreRest();
  controller_ = std::move(asset);
  reset();
  // Before awake() the nodes are left unbound; awake() binds them then.
  if (live_) bindNodes();
}

void Animator::setController(const std::string& name) {
  // A name that does not load leaves the present controller playing.
  if (auto asset = AnimatorController::tryLoad(name)) setController(std::move(asset));
}

// Drops all that was derived from the previous controller and starts each layer in its default
// state with its own weight. Clearing bound_ makes awake() or the next advance() bind the nodes.
void Animator::reset() {
  values_.clear();
  ++valuesVersion_;
  layers_.clear();
  slots_.clear();
  sampled_.clear();
  baseOnlyState_ = -1;
  bound_ = false;
  warned_.clear();
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters) values_.push_back(p.defaultValue);
  for (const AnimatorLayer& l : controller_->layers) {
    LayerRun run;
    run.state = l.defaultState;
    run.weight = l.weight;
    layers_.push_back(run);
  }
}

// Also clears the sampling records, so the next frame samples in full, and posed_, so that frame
// cannot be culled.
void Animator::bindNodes() {
  slots_.clear();
  sampled_.clear();
  baseOnlyState_ = -1;
  renderers_.clear();
  posed_ = false;
  bound_ = true;
  if (!controller_) return;
  // Active flags rule out culling and need the extra pass at the end of advance().
  transformsOnly_ = std::none_of(controller_->slots.begin(), controller_->slots.end(),
                                 [](const AnimatedSlot& s) { return s.property == CurveProperty::Active; });
  for (Renderer* r : gameObject().getComponentsInChildren<Renderer>(true)) renderers_.emplace_back(r);
  std::string missing;
  for (const AnimatedSlot& slot : controller_->slots) {
    Node* n = node().find(slot.path);
    // Several slots may share one path, which is listed once. The quotes in the search keep 'Arm'
    // from matching inside 'Model/Arm'.
    if (!n && missing.find("'" + slot.path + "'") == std::string::npos)
      missing += (missing.empty() ? "'" : ", '") + slot.path + "'";
    // A missing node still gets an entry, since slots_, pose_ and the controller's slots are all
    // read by the same index.
    slots_.push_back({Ref<Node>(n), n ? readPose(*n, slot.property) : PoseValue{}, slot.property});
  }
  if (!missing.empty())
    warning(label() + ": controller '" + controller_->name + "' animates " + missing +
            " but the object has no such child; those keys are skipped");
}

void Animator::restoreRest() {
  if (!controller_) return;
  for (size_t i = 0; i < slots_.size() && i < controller_->slots.size(); ++i)
    if (Node* n = slots_[i].node.get()) writePose(*n, controller_->slots[i].property, slots_[i].rest);
}

void Animator::awake() {
  live_ = true;
  Engine::current().system<AnimationSystem>().add(*this);
  if (!bound_) bindNodes();
}

void Animator::onDestroy() { live_ = false; }

// ---------------------------------------------------------------- parameters

int Animator::parameter(const std::string& name, ParameterType type) {
  // Gives the index into values_, or -1 after a warning. All three warnings use the parameter name
  // as their key, so one name warns once whichever problem it meets first.
  if (!controller_) {
    warnOnce(name, "no controller is set; parameter '" + name + "' is ignored");
    return -1;
  }
  int index = controller_->findParameter(name);
  if (index < 0) {
    warnOnce(name, "controller '" + controller_->name + "' has no parameter '" + name + "'");
    return -1;
  }
  ParameterType actual = controller_->parameters[index].type;
  if (actual != type) {
    warnOnce(name, "parameter '" + name + "' of controller '" + controller_->name + "' is a " +
                       parameterTypeName(actual) + ", not a " + parameterTypeName(type));
    return -1;
  }
  return index;
}

// The version rises only on a real change. Setting the same bool each frame therefore does not
// make stepLayer test shut exits again.
void Animator::setValue(int index, float value) {
  if (values_[index] == value) return;
  values_[index] = value;
  ++valuesVersion_;
}

void Animator::setBool(const std::string& name, bool value) {
  if (int i = parameter(name, ParameterType::Bool); i >= 0) setValue(i, value ? 1.0f : 0.0f);
}

bool Animator::getBool(const std::string& name) {
  int i = parameter(name, ParameterType::Bool);
  return i >= 0 && values_[i] != 0;
}

void Animator::setFloat(const std::string& name, float value) {
  if (int i = parameter(name, ParameterType::Float); i >= 0) setValue(i, value);
}

float Animator::getFloat(const std::string& name) {
  int i = parameter(name, ParameterType::Float);
  return i >= 0 ? values_[i] : 0.0f;
}

// The trigger stays set until a transition that tests it is taken or resetTrigger clears it; time
// alone does not.
void Animator::setTrigger(const std::string& name) {
  if (int i = parameter(name, ParameterType::Trigger); i >= 0) setValue(i, 1);
}

void Animator::resetTrigger(const std::string& name) {
  if (int i = parameter(name, ParameterType::Trigger); i >= 0) setValue(i, 0);
}

// Unlike getBool and getFloat, this gives false for an unknown name or another type without a
// warning.
bool Animator::isTriggerSet(const std::string& name) const {
  if (!controller_) return false;
  int i = controller_->findParameter(name);
  return i >= 0 && controller_->parameters[i].type == ParameterType::Trigger && values_[i] != 0;
}

// ---------------------------------------------------------------- layers and states

bool Animator::validLayer(int layer, const char* what) {
  if (controller_ && layer >= 0 && layer < layerCount()) return true;
  std::string key = std::string(what) + "#" + std::to_string(layer);
  if (!controller_)
    warnOnce(key, std::string("no controller is set; ") + what + " of layer " + std::to_string(layer) + " is ignored");
  else
    warnOnce(key, "controller '" + controller_->name + "' has no layer " + std::to_string(layer) + " (it has " +
                      std::to_string(layerCount()) + ")");
  return false;
}

// The base layer's weight is stored like the others, but sampling counts that layer as 1 whatever
// is set here.
void Animator::setLayerWeight(int layer, float weight) {
  if (validLayer(layer, "the weight")) layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::getLayerWeight(int layer) {
  return validLayer(layer, "the weight") ? layers_[layer].weight : 0.0f;
}

// A negative layer means a search through the layers in order, where the first with a state of
// that name wins and its index is written back to `layer`. Callers may index layers_ with it only
// when the result is not -1.
int Animator::resolveState(const std::string& state, int& layer) {
  if (layer >= 0) {
    if (!validLayer(layer, "a state")) return -1;
    int s = controller_->layers[layer].findState(state);
    if (s < 0)
      warnOnce("state:" + state, "controller '" + controller_->name + "' has no state '" + state + "' in layer " +
                                     std::to_string(layer));
    return s;
  }
  if (!controller_) {
    warnOnce("state:" + state, "no controller is set; state '" + state + "' is not played");
    return -1;
  }
  for (int l = 0; l < layerCount(); ++l)
    if (int s = controller_->layers[l].findState(state); s >= 0) {
      layer = l;
      return s;
    }
  warnOnce("state:" + state, "controller '" + controller_->name + "' has no state '" + state + "'");
  return -1;
}

// Restarts the state from 0 even when it is already playing, and drops a fade in progress.
void Animator::play(const std::string& state, int layer) {
  int s = resolveState(state, layer);
  if (s < 0) return;
  LayerRun& run = layers_[layer];
  run.state = s;
  run.time = 0;
  run.next = -1;
}

void Animator::crossFade(const std::string& state, float duration, int layer) {
  int s = resolveState(state, layer);
  if (s >= 0) startTransition(layers_[layer], s, duration);
}

std::string Animator::currentStateName(int layer) const {
  if (!controller_ || layer < 0 || layer >= layerCount()) return {};
  return controller_->layers[layer].states[layers_[layer].state].name;
}

std::string Animator::nextStateName(int layer) const {
  if (!controller_ || layer < 0 || layer >= layerCount() || layers_[layer].next < 0) return {};
  return controller_->layers[layer].states[layers_[layer].next].name;
}

bool Animator::isInTransition(int layer) const {
  return controller_ && layer >= 0 && layer < layerCount() && layers_[layer].next >= 0;
}

// During a fade this is the time of the state being left. It is not wrapped or clamped to the
// clip's length.
float Animator::stateTime(int layer) const {
  return controller_ && layer >= 0 && layer < layerCount() ? layers_[layer].time : 0.0f;
}

// ---------------------------------------------------------------- the frame

namespace {

/// writePose for a sampled transform, whose rotation is normalised already
/// (a node given the value it holds tells nobody).
void writeSampled(Node& node, CurveProperty property, const PoseValue& value) {
  switch (property) {
    case CurveProperty::Position: node.setLocalPosition(value.vec); break;
    case CurveProperty::Rotation: node.setNormalizedLocalRotation(value.rot); break;
    case CurveProperty::Scale: node.setLocalScale(value.vec); break;
    case CurveProperty::Active: break;  // written after the transforms
  }
}

}  // namespace

// Every condition must hold. An empty list holds at once, which leaves the decision to the exit
// time, if there is one.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
  for (const TransitionCondition& c : t.conditions) {
    float v = values_[c.parameter];
    switch (c.test) {
      case TransitionCondition::Test::Equals:
        if ((v != 0) != c.equals) return false;
        break;
      case TransitionCondition::Test::Greater:
        if (!(v > c.threshold)) return false;
        break;
      case TransitionCondition::Test::Less:
        if (!(v < c.threshold)) return false;
        break;
      case TransitionCondition::Test::TriggerSet:
        if (v == 0) return false;
        break;
    }
  }
  return true;
}

void Animator::startTransition(LayerRun& run, int to, float duration) {
  // Switching at once here also keeps fadeDuration above 0 for the divisions that work out the
  // fade.
  if (duration <= 0) {
    run.state = to;
    run.time = 0;
    run.next = -1;
    return;
  }
  // The state being left keeps its time and goes on playing. A fade already under way loses its
  // target to the new one.
  run.next = to;
  run.nextTime = 0;
  run.fade = 0;
  run.fadeDuration = duration;
}

void Animator::stepLayer(const AnimatorLayer& layer, LayerRun& run, float step) {
  // The step already includes the animator's speed, so that speed scales the fades too, while a
  // state's own speed scales only its clip time.
  run.time += step * layer.states[run.state].speed;
  if (run.next >= 0) {
    run.nextTime += step * layer.states[run.next].speed;
    run.fade += step;
    // With a duration of 0.25 and steps of 0.1 the fade reaches 0.1, 0.2 and 0.3, and ends on the
    // third step. The new state keeps the time it gathered while fading in, so its clip does not
    // jump. Exits are not tried until the step after.
    if (run.fade >= run.fadeDuration) {
      run.state = run.next;
      run.time = run.nextTime;
      run.next = -1;
    }
    return;
  }
  // The conditions read the parameters alone: while they and the state stay,
  // exits without an exit time stay shut.
  if (run.shutState == run.state && run.shutVersion == valuesVersion_ && !layer.states[run.state].timedExits) return;
  // A state with timed exits comes here on every step outside a fade, because time alone can open
  // one of them.
  tryExits(layer, run);
}

void Animator::tryExits(const AnimatorLayer& layer, LayerRun& run) {
  const AnimatorState& current = layer.states[run.state];
  float length = current.clip ? current.clip->length : 0.0f;
  // The time is not wrapped, so a looping 2 s clip at 3 s stands at 1.5 and has passed an exit
  // time of 1. A state without a clip, or with one of no length, counts as finished at 1.
  float normalized = length > 0 ? run.time / length : 1.0f;
  // The order of the exits is their priority: the first that passes is taken and the rest are not
  // looked at.
  for (int i : current.exits) {
    const AnimatorTransition& t = layer.transitions[i];
    if (t.exitTime && normalized < *t.exitTime) continue;
    if (!conditionsHold(t)) continue;
    // Only the triggers of the transition taken are used up, and only now that all its conditions
    // hold. The layers share these values and step in order, so a later layer no longer sees the
    // trigger in this frame.
    for (const TransitionCondition& c : t.conditions)
      if (c.test == TransitionCondition::Test::TriggerSet) setValue(c.parameter, 0);
    startTransition(run, t.to, t.duration);
    return;
  }
  // Reached only when no exit opened, which is what the shut record stands for.
  run.shutState = run.state;
  run.shutVersion = valuesVersion_;
}

void Animator::sampleState(const AnimatorState& state, float t, std::vector<PoseValue>& out,
                           std::vector<char>* has, std::vector<std::uint32_t>& cursors) {
  // Writes only the slots this state has curves for and leaves the others as they were, so the
  // caller must fill `out` or read `has`. When two curves share a slot, the later one wins.
  if (!state.clip) return;
  for (size_t i = 0; i < state.clip->curves.size(); ++i) {
    int slot = state.curveSlots[i];
    out[slot] = state.clip->curves[i].samplePose(t, &cursors[slot]);
    if (has) (*has)[slot] = 1;
  }
}

// Works out what each layer would sample now and compares it with the last sample. A 1 s clip that
// does not loop gives clip time 1 at both 1.2 s and 1.3 s, so its pose is still current.
bool Animator::poseIsCurrent() {
  // Compared and stored in place, layer by layer.
  bool current = sampled_.size() == layers_.size();
  if (!current) sampled_.resize(layers_.size());
  const AnimatorLayer* layer = controller_->layers.data();
  SampleInputs* sampled = sampled_.data();
  for (const LayerRun& run : layers_) {
    const float weight = sampled == sampled_.data() ? 1.0f : run.weight;
    SampleInputs in;
    // A layer without weight keeps the default inputs, so its running time does not force a new
    // sample.
    if (weight > 0) {
      auto clipTime = [layer](int state, float time) {
        const AnimationClip* clip = layer->states[state].clip.get();
        return clip ? clip->clipTime(time) : 0.0f;
      };
      in.state = run.state;
      in.clipTime = clipTime(run.state, run.time);
      in.weight = weight;
      if (run.next >= 0) {
        in.next = run.next;
        in.nextClipTime = clipTime(run.next, run.nextTime);
        in.fade = run.fade / run.fadeDuration;
      }
    }
    // The loop goes on after a difference, because samplePose reads the clip times of every
    // weighted layer from this record.
    if (!(*sampled == in)) current = false;
    *sampled++ = in;  // sampling reads the clip times from here
    ++layer;
  }
  return current;
}

// The short way for when pose_ already holds a full sample of this base state: only the moving
// curves are sampled again, and every other slot keeps its value. Returns false when the full way
// is needed.
bool Animator::sampleMovingKeys() {
  const AnimatorController& c = *controller_;
  const LayerRun& base = layers_[0];
  const AnimatorState& state = c.layers[0].states[base.state];
  // Curves that share a slot depend on being applied in order, which the full pass does.
  if (state.curvesShareSlots) return false;
  // Without a clip the pose is the rest pose, which the full sample has already left in pose_.
  if (!state.clip) return true;
  const float t = sampled_[0].clipTime;
  const std::vector<Curve>& curves = state.clip->curves;
  for (int k : state.movingCurves) {
    const int slot = state.curveSlots[k];
    std::uint32_t* cursor = &fromCursors_[slot];
    // A rotation slot's vec is never read: its rotation alone is sampled.
    if (c.slots[slot].property == CurveProperty::Rotation)
      pose_[slot].rot = glm::normalize(curves[k].sampleRotation(t, cursor));
    else
      pose_[slot] = curves[k].samplePose(t, cursor);
    // Only the slots sampled here lose their mark, so advance() can still skip the others.
    slots_[slot].written = false;
  }
  return true;
}

void Animator::samplePose() {
  if (poseIsCurrent()) return;
  const AnimatorController& c = *controller_;
  const size_t n = c.slots.size();
  // True when the base layer alone decides the pose: it is not fading, has no mask, and no layer
  // above it has weight.
  bool baseOnly = !layers_.empty() && layers_[0].next < 0 && c.layers[0].inMask.empty();
  for (size_t l = 1; baseOnly && l < layers_.size(); ++l) baseOnly = layers_[l].weight <= 0;
  if (baseOnly && baseOnlyState_ == layers_[0].state && sampleMovingKeys()) return;
  // A pose mixed from several layers or states is recorded as -1, so the short way cannot start
  // from it.
  baseOnlyState_ = baseOnly ? layers_[0].state : -1;
  pose_.resize(n);
  from_.resize(n);
  to_.resize(n);
  fromCursors_.resize(n);
  toCursors_.resize(n);
  // Starting from rest means a slot that only the previous state animated returns to its rest
  // value.
  for (size_t s = 0; s < n; ++s) {
    pose_[s] = slots_[s].rest;
    slots_[s].written = false;
  }
  for (size_t l = 0; l < c.layers.size(); ++l) {
    const LayerRun& run = layers_[l];
    float weight = l == 0 ? 1.0f : run.weight;
    if (weight <= 0) continue;
    const AnimatorLayer& layer = c.layers[l];
    bool fading = run.next >= 0;
    if (l == 0 && !fading && layer.inMask.empty()) {
      // The base layer counts fully: its keys are the pose, the rest stays where they have none.
      sampleState(layer.states[run.state], sampled_[l].clipTime, pose_, nullptr, fromCursors_);
      continue;
    }
    hasFrom_.assign(n, 0);
    sampleState(layer.states[run.state], sampled_[l].clipTime, from_, &hasFrom_, fromCursors_);
    float f = fading ? run.fade / run.fadeDuration : 0.0f;
    if (fading) {
      hasTo_.assign(n, 0);
      sampleState(layer.states[run.next], sampled_[l].nextClipTime, to_, &hasTo_, toCursors_);
    }
    for (size_t s = 0; s < n; ++s) {
      // Slots outside the layer's mask keep what the layers below gave them.
      if (!layer.inMask.empty() && !layer.inMask[s]) continue;
      CurveProperty property = c.slots[s].property;
      PoseValue v;
      if (!fading) {
        if (!hasFrom_[s]) continue;
        v = from_[s];
      } else {
        if (!hasFrom_[s] && !hasTo_[s]) continue;
        // A side with no key for the slot stands in with the pose from below. With 4 on the `from`
        // side, none on the other, 0 below and f = 0.25, v is 3; a layer weight of 0.5 then makes
        // the pose 1.5.
        v = blendPose(property, hasFrom_[s] ? from_[s] : pose_[s], hasTo_[s] ? to_[s] : pose_[s], f);
      }
      pose_[s] = blendPose(property, pose_[s], v, weight);
    }
  }
  // Normalised once here rather than on every frame's write.
  for (size_t s = 0; s < n; ++s)
    if (c.slots[s].property == CurveProperty::Rotation) pose_[s].rot = glm::normalize(pose_[s].rot);
}

bool Animator::culled() const {
  // The first pose after binding is always made, so a hidden object does not stay in its
  // unanimated pose. Animated active flags also prevent culling, since they can do more than move
  // what is drawn.
  if (cullingMode == AnimatorCullingMode::AlwaysAnimate || !posed_ || !transformsOnly_) return false;
  for (const Ref<Renderer>& r : renderers_)
    if (const Renderer* renderer = r.get(); renderer && renderer->isVisible()) return false;
  return true;
}

void Animator::advance(float dt) {
  if (!controller_) return;
  if (!bound_) bindNodes();
  const float step = dt * speed;
  const AnimatorLayer* layer = controller_->layers.data();
  // Layers step even when the object is culled, so states, fades and triggers keep their timing
  // and the pose is right once a renderer is visible again. reset() makes one run per layer, which
  // lets the two walk side by side.
  for (LayerRun& run : layers_) stepLayer(*layer++, run, step);
  if (culled()) return;
  samplePose();
  posed_ = true;
  // Transforms first; active flags last, since activation runs callbacks
  // that may change this animator (the held controller keeps the data alive).
  const size_t n = std::min(controller_->slots.size(), slots_.size());
  for (size_t s = 0; s < n; ++s) {
    SlotBinding& slot = slots_[s];
    Node* node = slot.node.get();
    // A value written before to a node nobody has changed since is there still.
    if (!node || (slot.written && node->changeCount() == slot.changes)) continue;
    const std::uint32_t before = node->changeCount();
    writeSampled(*node, slot.property, pose_[s]);
    slot.changes = node->changeCount();
    // A count that goes from 7 to 8 marks the slot as written. From 7 to 9 it stays unmarked, so
    // the value is written again next frame over whatever the watcher did.
    slot.written = slot.changes - before <= 1;  // one change is this write's own; more, a watcher's too
  }
  if (transformsOnly_) return;
  AnimatorControllerAsset keep = controller_;
  // A callback may set another controller, which rebuilds slots_ while pose_ still belongs to the
  // old one; the comparison ends the loop then. These flags ignore the written mark, so one
  // changed elsewhere is set back every frame the animator is not culled.
  for (size_t s = 0; s < n && s < slots_.size() && keep == controller_; ++s)
    if (keep->slots[s].property == CurveProperty::Active)
      if (Node* node = slots_[s].node.get()) writePose(*node, CurveProperty::Active, pose_[s]);
}

}  // namespace tp
