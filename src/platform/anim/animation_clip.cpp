// SPDX-License-Identifier: MIT
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/asset_field.h"
#include "platform/core/game_object.h"
#include "platform/core/node.h"

namespace tp {

// Parses clip assets into keyed curves, samples those curves over time, and reads, writes and
// blends the node properties they drive. Curve::parse checks the keys as it collects them and ends
// with seal(), which works out what sampling may skip: one constant pose, or the slerp constants
// between quaternion keys. Sampling then finds the pair of keys around a time, starting from the
// caller's cursor when there is one, and interpolates between them. Code that fills or edits a
// curve itself must call seal() afterwards, since sampling trusts the constant flag without
// looking at the keys again.
const char* curvePropertyName(CurveProperty property) {
  switch (property) {
    case CurveProperty::Position: return "position";
    case CurveProperty::Rotation: return "rotation";
    case CurveProperty::Scale: return "scale";
    case CurveProperty::Active: return "active";
  }
  return "?";
}

PoseValue readPose(const Node& node, CurveProperty property) {
  PoseValue v;
  switch (property) {
    case CurveProperty::Position: v.vec = node.localPosition(); break;
    case CurveProperty::Rotation: v.rot = node.localRotation(); break;
    case CurveProperty::Scale: v.vec = node.localScale(); break;
    case CurveProperty::Active: v.vec.x = node.gameObject().activeSelf() ? 1.0f : 0.0f; break;
  }
  return v;
}

void writePose(Node& node, CurveProperty property, const PoseValue& value) {
  // A value the node holds already is not written: its watchers (colliders) hear nothing.
  switch (property) {
    case CurveProperty::Position:
      if (node.localPosition() != value.vec) node.setLocalPosition(value.vec);
      break;
    case CurveProperty::Rotation:
      // The comparison uses unit length, so a scaled copy of the rotation the node holds does not
      // count as a change.
      if (node.localRotation() != glm::normalize(value.rot)) node.setLocalRotation(value.rot);
      break;
    case CurveProperty::Scale:
      if (node.localScale() != value.vec) node.setLocalScale(value.vec);
      break;
    case CurveProperty::Active: {
      bool active = value.vec.x >= 0.5f;
      if (node.gameObject().activeSelf() != active) node.gameObject().setActive(active);
      break;
    }
  }
}

// Both ends return their input untouched, which keeps them exact and clamps a t outside 0 to 1. In
// between only the field that belongs to the property is filled. An active flag switches to b at
// exactly t = 0.5.
PoseValue blendPose(CurveProperty property, const PoseValue& a, const PoseValue& b, float t) {
  if (t <= 0) return a;
  if (t >= 1) return b;
  PoseValue out;
  switch (property) {
    case CurveProperty::Rotation: out.rot = glm::slerp(a.rot, b.rot, t); break;
    case CurveProperty::Active: out.vec.x = t >= 0.5f ? b.vec.x : a.vec.x; break;
    default: out.vec = glm::mix(a.vec, b.vec, t); break;
  }
  return out;
}

// Values are compared exactly with the first key, so a single key is constant too, while a
// quaternion and its negation count as different. An empty curve is not constant and gets no
// spans; neither does one keyed in Euler degrees.
void Curve::seal() {
  const bool byRotation = !rotations.empty() && rotations.size() == keys.size();
  constant = !keys.empty();
  for (std::size_t i = 1; constant && i < keys.size(); ++i)
    constant = byRotation ? rotations[i] == rotations[0] : keys[i].value == keys[0].value;
  spans.clear();
  if (constant) {
    // This has to be sampleKeys: the constant flag is already set, so samplePose would hand back
    // the constantPose being worked out here.
    constantPose = sampleKeys(keys.front().time, nullptr);  // the first key as it samples, to the bit
    return;
  }
  if (!byRotation) return;
  // As glm::slerp starts: the shorter way round, a mix when the keys nearly meet.
  spans.resize(keys.size());
  for (std::size_t i = 1; i < keys.size(); ++i) {
    SlerpSpan& span = spans[i];
    span.to = rotations[i];
    float cosTheta = glm::dot(rotations[i - 1], rotations[i]);
    // A quaternion and its negation are the same rotation, so a negative dot product means the
    // negated key is nearer: at -0.8 the span runs to -rotations[i] with a cosine of 0.8.
    if (cosTheta < 0.0f) {
      span.to = -rotations[i];
      cosTheta = -cosTheta;
    }
    span.linear = cosTheta > 1.0f - glm::epsilon<float>();
    // A linear span leaves its sine at 0, which slerpSpan never divides by because it mixes
    // instead.
    if (span.linear) continue;
    span.angle = std::acos(cosTheta);
    span.sinAngle = std::sin(span.angle);
  }
}

namespace {

/// glm::slerp(from, key i, a) with the span's constants.
glm::quat slerpSpan(const glm::quat& x, const Curve::SlerpSpan& s, float a) {
  const glm::quat& z = s.to;
  if (s.linear) return glm::quat(glm::mix(x.w, z.w, a), glm::mix(x.x, z.x, a), glm::mix(x.y, z.y, a), glm::mix(x.z, z.z, a));
  return (std::sin((1.0f - a) * s.angle) * x + std::sin(a * s.angle) * z) / s.sinAngle;
}

}  // namespace

// Forward play usually moves on by one key, so that one is tried before the binary search. With
// keys at 0, 0.5 and 1 and a cursor of 1, time 0.6 moves the cursor to 2 without a search.
std::size_t Curve::findKeyAfter(float time, std::uint32_t* cursor) const {
  auto between = [&](std::size_t i) { return i >= 1 && i < keys.size() && keys[i - 1].time <= time && time < keys[i].time; };
  if (cursor && between(*cursor + std::size_t{1})) return ++*cursor;
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const CurveKey& k) { return t < k.time; });
  const auto i = static_cast<std::size_t>(next - keys.begin());
  if (cursor) *cursor = static_cast<std::uint32_t>(i);
  return i;
}

glm::vec3 Curve::sample(float time, std::uint32_t* cursor) const {
  if (keys.empty()) return glm::vec3(0.0f);
  if (constant) return keys.front().value;
  // These two checks give keyAfter the time range it requires, so the key found always has one
  // before it. With values 0 at time 0 and 90 at 0.5, time 0.2 gives f = 0.4 and a value of 36.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  auto next = keys.begin() + static_cast<std::ptrdiff_t>(keyAfter(time, cursor));
  auto prev = next - 1;
  if (property == CurveProperty::Active || step) return prev->value;
  float span = next->time - prev->time;
  float f = span > 0 ? (time - prev->time) / span : 1.0f;
  return glm::mix(prev->value, next->value, f);
}

glm::quat Curve::sampleKeyedRotation(float time, std::uint32_t* cursor) const {
  // Without one quaternion per key, the Euler angles are interpolated first and converted after,
  // which is what lets a turn from 0 to 360 degrees go all the way round.
  if (rotations.empty() || rotations.size() != keys.size()) return eulerDegrees(sample(time, cursor));
  if (time <= keys.front().time) return rotations.front();
  if (time >= keys.back().time) return rotations.back();
  const std::size_t i = keyAfter(time, cursor);
  float span = keys[i].time - keys[i - 1].time;
  float f = step ? 0.0f : (span > 0 ? (time - keys[i - 1].time) / span : 1.0f);
  // An unsealed curve has no spans and takes the plain slerp.
  return spans.size() == keys.size() ? slerpSpan(rotations[i - 1], spans[i], f)
                                      : glm::slerp(rotations[i - 1], rotations[i], f);
}

PoseValue Curve::sampleKeys(float time, std::uint32_t* cursor) const {
  PoseValue v;
  if (property == CurveProperty::Rotation || (!rotations.empty() && rotations.size() == keys.size())) {
    v.rot = sampleKeyedRotation(time, cursor);
    return v;
  }
  v.vec = sample(time, cursor);
  return v;
}

Curve Curve::parse(const AssetField& f) {
  f.allowOnly({"path", "property", "keys"});
  Curve c;
  c.path = f.string("path", "");
  std::string property = f["property"].string();
  if (property == "position") c.property = CurveProperty::Position;
  else if (property == "rotation") c.property = CurveProperty::Rotation;
  else if (property == "scale") c.property = CurveProperty::Scale;
  else if (property == "active") c.property = CurveProperty::Active;
  else f["property"].fail("'" + property + "' is not one of position, rotation, scale, active");

  AssetField keys = f["keys"];
  if (keys.size() == 0) keys.fail("needs at least one key");
  for (size_t i = 0; i < keys.size(); ++i) {
    AssetField k = keys.at(i);
    CurveKey key{};
    if (c.property == CurveProperty::Active) {
      if (k.size() != 2) k.fail("expected [time, 0|1] or [time, true|false]");
      key.time = k.at(0).number();
      AssetField v = k.at(1);
      key.value.x = v.json().is_boolean() ? (v.boolean() ? 1.0f : 0.0f) : (v.number() >= 0.5f ? 1.0f : 0.0f);
    } else {
      if (k.size() != 4) k.fail("expected [time, x, y, z]");
      key.time = k.at(0).number();
      key.value = {k.at(1).number(), k.at(2).number(), k.at(3).number()};
    }
    if (key.time < 0) k.fail("a key time cannot be negative");
    // Equal times are allowed and make a jump: of two inner keys at 0.5, the second is the one
    // that holds at 0.5.
    if (!c.keys.empty() && key.time < c.keys.back().time) k.fail("key times must not decrease");
    c.keys.push_back(key);
  }
  c.seal();
  return c;
}

AnimationClip AnimationClip::parse(const AssetField& f) {
  f.allowOnly({"length", "loop", "curves"});
  AnimationClip clip;
  clip.loop = f.boolean("loop", false);
  if (f.has("curves")) {
    AssetField curves = f["curves"];
    for (size_t i = 0; i < curves.size(); ++i) clip.curves.push_back(Curve::parse(curves.at(i)));
  }
  float last = 0;
  // The default length is the latest last key of any curve, or 0 without curves. An explicit
  // length may be shorter, and clipTime then stops or wraps before the later keys.
  for (const Curve& c : clip.curves) last = std::max(last, c.endTime());
  clip.length = f.number("length", last);
  if (clip.length < 0) f["length"].fail("cannot be negative");
  return clip;
}

}  // namespace tp
