// SPDX-License-Identifier: MIT
#include "platform/anim/model_clip.h"

#include <set>

#include "platform/render/model.h"

namespace tp {

namespace {

/// Joints whose parent is no joint of the same skin: the skeleton's roots.
std::set<int> topJoints(const Model& model) {
  std::set<int> tops;
  for (const ModelSkin& skin : model.skins) {
    // Membership is tested within one skin, so a joint that tops one skin counts as a top even if
    // another skin holds its parent too. With joints 3, 4, 5 whose parents are 1, 3, 4, just 3 is
    // kept.
    std::set<int> joints(skin.joints.begin(), skin.joints.end());
    for (int j : skin.joints)
      if (!joints.count(model.nodes[j].parent)) tops.insert(j);
  }
  return tops;
}

}  // namespace

AnimationClip clipFromModel(const Model& model, const ModelClip& clip, const std::string& prefix, bool loop) {
  AnimationClip out;
  out.length = clip.length;
  out.loop = loop;
  const std::set<int> tops = topJoints(model);
  for (const ModelChannel& ch : clip.channels) {
    // Rotation and scale of a top joint still become curves.
    if (ch.property == ModelChannel::Property::Translation && tops.count(ch.node)) continue;
    Curve curve;
    // Prefix "body" and node path "hips/spine" give "body/hips/spine"; an empty prefix adds no
    // leading slash.
    curve.path = prefix.empty() ? model.nodes[ch.node].path : prefix + "/" + model.nodes[ch.node].path;
    curve.step = ch.step;
    switch (ch.property) {
      case ModelChannel::Property::Translation: curve.property = CurveProperty::Position; break;
      case ModelChannel::Property::Rotation: curve.property = CurveProperty::Rotation; break;
      case ModelChannel::Property::Scale: curve.property = CurveProperty::Scale; break;
    }
    // The times set the number of keys; a time beyond the end of ch.values gets a zero vector.
    for (std::size_t k = 0; k < ch.times.size(); ++k)
      curve.keys.push_back({ch.times[k], k < ch.values.size() ? ch.values[k] : glm::vec3(0)});
    curve.rotations = ch.rotations;
    curve.seal();
    // A channel without times yields no curve.
    if (!curve.keys.empty()) out.curves.push_back(std::move(curve));
  }
  return out;
}

}  // namespace tp
