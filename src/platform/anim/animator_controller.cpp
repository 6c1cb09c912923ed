// SPDX-License-Identifier: MIT
#include "platform/anim/animator_controller.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/anim/asset_field.h"
#include "platform/anim/model_clip.h"
#include "platform/render/model.h"
#include "platform/core/log.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/field_codec.h"
#include "platform/reflect/scene_loader.h"
#include "platform/core/json_text.h"

namespace tp {

// Turns controller JSON into an immutable graph of parameters, layers, states and transitions in
// which names have been resolved to indices. Parsing runs in a fixed order because later stages
// look up what earlier ones stored: parameters, the file's own clips, the model's clips, then
// layers. All layers share one slot list that grows as their states are read, so masks are worked
// out after the last layer. The cache runs the same parser through two loaders that differ only in
// where the model comes from, and the codec lets scene fields refer to a controller by name.
const char* parameterTypeName(ParameterType type) {
  switch (type) {
    case ParameterType::Bool: return "bool";
    case ParameterType::Trigger: return "trigger";
    case ParameterType::Float: return "float";
  }
  return "?";
}

// While parseLayer runs, this sees only the states read so far, which is what its duplicate check
// relies on.
int AnimatorLayer::findState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::findParameter(std::string_view paramName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == paramName) return static_cast<int>(i);
  return -1;
}

namespace {

AnimatorParameter parseParameter(const AssetField& f, const AnimatorController& c) {
  f.allowOnly({"name", "type", "default"});
  AnimatorParameter p;
  p.name = f["name"].string();
  if (p.name.empty()) f["name"].fail("cannot be empty");
  // `c` holds just the parameters declared earlier, so the second of two equal names is the one
  // reported.
  if (c.findParameter(p.name) >= 0) f["name"].fail("parameter '" + p.name + "' is declared twice");
  std::string type = f["type"].string();
  if (type == "bool") p.type = ParameterType::Bool;
  else if (type == "trigger") p.type = ParameterType::Trigger;
  else if (type == "float") p.type = ParameterType::Float;
  else f["type"].fail("'" + type + "' is not one of bool, trigger, float");
  // Defaults end up as floats whatever the type (true becomes 1.0), so one float per parameter is
  // enough at run time. A trigger keeps defaultValue 0 and starts unset.
  if (f.has("default")) {
    if (p.type == ParameterType::Float) p.defaultValue = f["default"].number();
    else if (p.type == ParameterType::Bool) p.defaultValue = f["default"].boolean() ? 1.0f : 0.0f;
    else f["default"].fail("a trigger has no default");
  }
  return p;
}

TransitionCondition parseCondition(const AssetField& f, const AnimatorController& c) {
  f.allowOnly({"param", "equals", "greater", "less"});
  TransitionCondition cond;
  std::string name = f["param"].string();
  cond.parameter = c.findParameter(name);
  if (cond.parameter < 0) f["param"].fail("the controller has no parameter '" + name + "'");
  const AnimatorParameter& p = c.parameters[cond.parameter];
  // The parameter's type decides which test keys may appear. {"param": "Forward", "greater": 0.1,
  // "less": 0.5} counts 2 tests and is refused; such a range is written as two conditions, as all
  // of them must hold.
  int tests = int(f.has("equals")) + int(f.has("greater")) + int(f.has("less"));
  switch (p.type) {
    case ParameterType::Bool:
      if (!f.has("equals") || tests != 1) f.fail("a bool condition needs \"equals\": true or false");
      cond.test = TransitionCondition::Test::Equals;
      cond.equals = f["equals"].boolean();
      break;
    case ParameterType::Float:
      // Exactly one test that is not "equals" leaves "greater" or "less", so the lines below can
      // take "less" whenever "greater" is absent.
      if (tests != 1 || f.has("equals")) f.fail("a float condition needs \"greater\" or \"less\"");
      cond.test = f.has("greater") ? TransitionCondition::Test::Greater : TransitionCondition::Test::Less;
      cond.threshold = f[f.has("greater") ? "greater" : "less"].number();
      break;
    case ParameterType::Trigger:
      if (tests != 0) f.fail("a trigger condition is only {\"param\": name}");
      cond.test = TransitionCondition::Test::TriggerSet;
      break;
  }
  return cond;
}

using ClipLibrary = std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>;
/// Where a controller gets the model it names: the model cache, or its read ahead on a worker.
using ModelSource = std::function<ModelAsset(const std::string& name)>;

// A null clip means the same as leaving "clip" out. States that name a library clip share one
// object.
std::shared_ptr<const AnimationClip> parseStateClip(const AssetField& f, const ClipLibrary& clips) {
  if (f.json().is_null()) return nullptr;
  if (f.json().is_string()) {
    std::string name = f.string();
    auto it = clips.find(name);
    if (it == clips.end()) f.fail("no clip named '" + name + "' in \"clips\" or the model");
    return it->second;
  }
  // A clip written inside a state is not added to the library, so no other state can name it.
  return std::make_shared<const AnimationClip>(AnimationClip::parse(f));
}

// Finds or appends the slot for a curve's path and property. Slots are never removed or reordered,
// so an index handed out stays valid, and layers that animate the same property of the same node
// get the same index.
int slotFor(AnimatorController& c, const Curve& curve) {
  for (size_t i = 0; i < c.slots.size(); ++i)
    if (c.slots[i].path == curve.path && c.slots[i].property == curve.property) return static_cast<int>(i);
  c.slots.push_back({curve.path, curve.property});
  return static_cast<int>(c.slots.size() - 1);
}

/// The clips of the model the controller names, as the animator plays them;
/// clips the file describes itself keep their names.
void addModelClips(const AssetField& f, ClipLibrary& clips, const ModelSource& models) {
  f.allowOnly({"name", "path", "loop"});
  std::string name = f["name"].string();
  ModelAsset model = models(name);
  // A placeholder is a non-null model, so the null test alone would let it through.
  if (!model || model->placeholder) f["name"].fail("model '" + name + "' cannot be loaded");
  std::string path = f.string("path", "");
  // Names are checked against the model so that a misspelled one fails instead of playing once.
  // Listing a clip that the file also defines itself changes nothing, as the model's version is
  // skipped below.
  std::set<std::string, std::less<>> looping;
  if (f.has("loop")) {
    AssetField list = f["loop"];
    for (size_t i = 0; i < list.size(); ++i) {
      std::string clip = list.at(i).string();
      if (!model->findClip(clip)) list.at(i).fail("model '" + name + "' has no clip '" + clip + "'");
      looping.insert(clip);
    }
  }
  for (const ModelClip& clip : model->clips)
    if (!clips.count(clip.name))
      clips.emplace(clip.name,
                    std::make_shared<const AnimationClip>(clipFromModel(*model, clip, path, looping.count(clip.name) > 0)));
}

// Compares whole path parts: "Spine" matches in "Root/Spine/Arm" but not in "Root/Spine2". An
// empty path has no parts and never matches.
bool pathHasPart(std::string_view path, std::string_view part) {
  while (!path.empty()) {
    std::size_t cut = path.find('/');
    if (path.substr(0, cut) == part) return true;
    // The last part has no slash after it. Without this break, npos + 1 would wrap to 0, nothing
    // would be removed and the loop would not end.
    if (cut == std::string_view::npos) break;
    path.remove_prefix(cut + 1);
  }
  return false;
}

AnimatorLayer parseLayer(const AssetField& f, AnimatorController& c, const ClipLibrary& clips, size_t index) {
  f.allowOnly({"name", "weight", "mask", "defaultState", "states", "transitions"});
  AnimatorLayer layer;
  layer.name = f.string("name", "Layer " + std::to_string(index));
  layer.mask = f.string("mask", "");
  // A higher layer without a "weight" starts at 0 and so adds nothing to the pose until its weight
  // is raised.
  layer.weight = f.number("weight", index == 0 ? 1.0f : 0.0f);
  if (layer.weight < 0 || layer.weight > 1) f["weight"].fail("must be between 0 and 1");

  AssetField states = f["states"];
  if (states.size() == 0) states.fail("a layer needs at least one state");
  for (size_t i = 0; i < states.size(); ++i) {
    AssetField s = states.at(i);
    s.allowOnly({"name", "clip", "speed"});
    AnimatorState state;
    state.name = s["name"].string();
    // "*" is reserved for any-state transitions; a state of that name could not be told apart from
    // it in "from".
    if (state.name.empty() || state.name == "*") s["name"].fail("'" + state.name + "' cannot name a state");
    if (layer.findState(state.name) >= 0) s["name"].fail("state '" + state.name + "' appears twice in the layer");
    if (s.has("clip")) state.clip = parseStateClip(s["clip"], clips);
    state.speed = s.number("speed", 1);
    if (state.clip) {
      const std::vector<Curve>& curves = state.clip->curves;
      // Entry k is the slot of curve k, so this list must keep the clip's curve order.
      for (const Curve& curve : curves) state.curveSlots.push_back(slotFor(c, curve));
      for (int k = 0; k < static_cast<int>(curves.size()); ++k)
        if (!curves[k].constant) state.movingCurves.push_back(k);
      // Sorting a copy brings equal slots together for adjacent_find while curveSlots keeps its
      // order. Slots 4, 1, 4 sort to 1, 4, 4 and set the flag.
      std::vector<int> slots = state.curveSlots;
      std::sort(slots.begin(), slots.end());
      state.curvesShareSlots = std::adjacent_find(slots.begin(), slots.end()) != slots.end();
    }
    layer.states.push_back(std::move(state));
  }

  if (f.has("defaultState")) {
    std::string name = f["defaultState"].string();
    layer.defaultState = layer.findState(name);
    if (layer.defaultState < 0) f["defaultState"].fail("the layer has no state '" + name + "'");
  }

  if (f.has("transitions")) {
    AssetField list = f["transitions"];
    for (size_t i = 0; i < list.size(); ++i) {
      AssetField t = list.at(i);
      t.allowOnly({"from", "to", "conditions", "duration", "exitTime"});
      AnimatorTransition tr;
      std::string from = t["from"].string();
      // For "*", `from` keeps its initial -1. findState also returns -1 for an unknown name, so
      // the check inside this branch is what stops a typo from becoming an any-state transition.
      if (from != "*") {
        tr.from = layer.findState(from);
        if (tr.from < 0) t["from"].fail("the layer has no state '" + from + "'");
      }
      std::string to = t["to"].string();
      tr.to = layer.findState(to);
      if (tr.to < 0) t["to"].fail("the layer has no state '" + to + "'");
      tr.duration = t.number("duration", 0);
      if (tr.duration < 0) t["duration"].fail("cannot be negative");
      if (t.has("exitTime")) tr.exitTime = t["exitTime"].number();
      if (t.has("conditions")) {
        AssetField conds = t["conditions"];
        for (size_t k = 0; k < conds.size(); ++k) tr.conditions.push_back(parseCondition(conds.at(k), c));
      }
      // With neither, nothing would hold the transition back and it would fire as soon as it was
      // tried.
      if (tr.conditions.empty() && !tr.exitTime) t.fail("a transition needs conditions or an exit time");
      layer.transitions.push_back(std::move(tr));
    }
  }
  // Any-state transitions take precedence over the state's own.
  for (int s = 0; s < static_cast<int>(layer.states.size()); ++s) {
    // Two passes set the order. Given 0: A to B, 1: * to B and 2: * to A, state A gets exits 1, 0
    // and state B gets only 2. A transition from a named state into itself is kept.
    std::vector<int>& exits = layer.states[s].exits;
    for (int i = 0; i < static_cast<int>(layer.transitions.size()); ++i)
      if (layer.transitions[i].from == -1 && layer.transitions[i].to != s) exits.push_back(i);
    for (int i = 0; i < static_cast<int>(layer.transitions.size()); ++i)
      if (layer.transitions[i].from == s) exits.push_back(i);
    // A timed exit can open as the clock runs although no parameter changed, so such a state's
    // exits cannot be judged by parameter changes alone.
    for (int i : exits) layer.states[s].timedExits |= layer.transitions[i].exitTime.has_value();
  }
  return layer;
}

// A failure at any stage throws and drops the half-built controller, so callers never receive a
// partial one. `models` is called only when the file has a "model" member.
std::shared_ptr<const AnimatorController> parseController(const Json& json, std::string name, const std::string& file,
                                                         const ModelSource& models) {
  AssetField root(json, file);
  root.allowOnly({"description", "parameters", "clips", "model", "layers"});
  auto c = std::make_shared<AnimatorController>();
  c->name = std::move(name);
  if (root.has("parameters")) {
    AssetField list = root["parameters"];
    for (size_t i = 0; i < list.size(); ++i) c->parameters.push_back(parseParameter(list.at(i), *c));
  }
  ClipLibrary clips;
  if (root.has("clips")) {
    AssetField lib = root["clips"];
    if (!lib.json().is_object()) lib.fail("expected an object of named clips");
    // Indexing `lib` by name, rather than using `value`, gives errors a path such as "clips.Walk".
    for (auto& [clipName, value] : lib.json().items())
      clips.emplace(clipName, std::make_shared<const AnimationClip>(AnimationClip::parse(lib[clipName])));
  }
  // The file's own clips must already be in the library, since names found there are skipped.
  if (root.has("model")) addModelClips(root["model"], clips, models);
  AssetField layers = root["layers"];
  if (layers.size() == 0) layers.fail("a controller needs at least one layer");
  for (size_t i = 0; i < layers.size(); ++i) c->layers.push_back(parseLayer(layers.at(i), *c, clips, i));
  // If layer 0 adds 3 slots and layer 1 adds 2 more, layer 0's mask needs 5 entries, but only 3
  // slots existed when it was read.
  for (size_t i = 0; i < c->layers.size(); ++i) {
    AnimatorLayer& layer = c->layers[i];
    // inMask stays empty for an unmasked layer, so it must not be indexed without checking for a
    // mask first.
    if (layer.mask.empty()) continue;
    for (const AnimatedSlot& slot : c->slots) layer.inMask.push_back(pathHasPart(slot.path, layer.mask) ? 1 : 0);
    // The test covers the slots of the whole controller, so a mask passes even when only another
    // layer animates nodes under it.
    if (std::find(layer.inMask.begin(), layer.inMask.end(), 1) == layer.inMask.end())
      layers.at(i)["mask"].fail("no animated node lies under '" + layer.mask + "'");
  }
  return c;
}

ModelAsset findModel(const std::string& name) { return Model::find(name); }

/// Off the main thread the model comes from its read ahead; a model that fails
/// throws, so that the controller is read again where failures are reported.
ModelAsset readModelAhead(const std::string& name) { return Model::cache().readAhead(name); }

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::parse(const Json& json, std::string name,
                                                                    const std::string& file) {
  return parseController(json, std::move(name), file, findModel);
}

AssetCache<const AnimatorController>& AnimatorController::cache() {
  // A function-local static is built on first use, so the namespace-scope initializer below can
  // call cache() during static initialization.
  static AssetCache<const AnimatorController> assets(
      "animators", ".json",
      [](const std::string& name, const std::filesystem::path& file) {
        // Field errors start with this label, for example "animators/Door.json", instead of the
        // path in `file`.
        std::string label = "animators/" + name + ".json";
        return parse(assets::readJsonFile(file, label), name, label);
      },
      [](const std::string& name, const std::filesystem::path& file) {
        std::string label = "animators/" + name + ".json";
        // Calls parseController directly because parse is tied to findModel.
        return parseController(assets::readJsonFile(file, label), name, label, readModelAhead);
      });
  return assets;
}

namespace {
// Registers the cache during static initialization. The comma expression discards the call's
// result and yields true, which merely gives the constant a value.
const bool readAheadByName = (SceneLoader::readAheadByName(AnimatorController::cache()), true);
}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::load(std::string_view name) {
  return cache().find(name);
}

std::shared_ptr<const AnimatorController> AnimatorController::tryLoad(std::string_view name) {
  try {
    return load(name);
  } catch (const std::exception& e) {
    error(std::string("animation controller '") + std::string(name) + "' cannot be loaded: " + e.what());
    return nullptr;
  }
}

void Codec<AnimatorControllerAsset>::read(const Json& j, AnimatorControllerAsset& v, LoadContext& cx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) cx.fail("expected an animation controller name, got " + json::excerpt(j));
  try {
    // Uses load rather than tryLoad so that the log line can also name the scene field.
    v = AnimatorController::load(j.get<std::string>());
  } catch (const std::exception& e) {
    error(cx.where.describe() + ": animation controller '" + j.get<std::string>() + "' cannot be loaded: " + e.what());
    // When load throws, the assignment has not happened and `v` still holds its earlier
    // controller, so it is cleared here.
    v.reset();
  }
}

// The name written is the one the cache loaded the controller under, so read finds the same asset
// again.
Json Codec<AnimatorControllerAsset>::write(const AnimatorControllerAsset& v, SaveContext&) {
  return v ? Json(v->name) : Json(nullptr);
}

}  // namespace tp
