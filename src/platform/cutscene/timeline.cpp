// SPDX-License-Identifier: MIT
#include "platform/cutscene/timeline.h"

#include <algorithm>
#include <map>

#include "platform/anim/asset_field.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/field_codec.h"
#include "platform/reflect/scene_loader.h"
#include "platform/core/json_text.h"

namespace tp {

// Reads timeline JSON into shared read-only assets and answers what a track does at a given time.
// Timeline::parse() checks the tracks and settles the duration, and the cache's reader calls it;
// load() goes through that cache and lets exceptions out, while tryLoad() and the scene codec log
// them and yield null. The time queries rely on the order that parsing demands of cues and keys.
// Both ends of an activation interval count as inside, so [1, 3] is still active at 3.
bool TimelineTrack::activeAt(double time) const {
  return std::any_of(intervals.begin(), intervals.end(),
                     [&](const ActivationInterval& i) { return time >= i.start && time <= i.end; });
}

int TimelineTrack::cueAt(double time) const {
  int found = -1;
  // Needs the cues sorted by time. With cues at 0, 2 and 2, time 1 gives index 0 and time 2 gives
  // index 2, the last of the equal ones; before the first cue the result stays -1.
  for (size_t i = 0; i < cues.size() && cues[i].time <= time; ++i) found = static_cast<int>(i);
  return found;
}

void TimelineTrack::poseAt(double time, glm::vec3& position, glm::quat& rotation) const {
  if (keys.empty()) return;
  // Finds the first key later than `time`; outside the keys the nearest end pose is held. Where
  // keys share a time, `a` is the last of them and `b` is strictly later, so the divisor below is
  // not zero.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](double t, const CameraKey& k) { return t < k.time; });
  if (next == keys.begin() || next == keys.end()) {
    const CameraKey& k = next == keys.begin() ? keys.front() : keys.back();
    position = k.position;
    rotation = k.rotation;
    return;
  }
  const CameraKey& a = *(next - 1);
  const CameraKey& b = *next;
  // Keys at 1 and 3 give f = 0.25 at time 1.5.
  float f = static_cast<float>((time - a.time) / (b.time - a.time));
  position = glm::mix(a.position, b.position, f);
  rotation = glm::slerp(a.rotation, b.rotation, f);
}

namespace {

double trackEnd(const TimelineTrack& t) {
  double end = 0;
  // Parsing fills only the list of the track's own type, so the other loops add nothing.
  for (const auto& i : t.intervals) end = std::max(end, i.end);
  for (const auto& c : t.curves) end = std::max(end, static_cast<double>(c.endTime()));
  for (const auto& c : t.cues) end = std::max(end, c.time);
  for (const auto& k : t.keys) end = std::max(end, k.time);
  return end;
}

TimelineTrack parseTrack(const AssetField& f, const std::vector<std::string>& bindingNames) {
  TimelineTrack t;
  std::string type = f["type"].string();
  if (type == "activation") {
    t.type = TrackType::Activation;
    f.allowOnly({"type", "binding", "path", "intervals", "after"});
  } else if (type == "transform") {
    t.type = TrackType::Transform;
    f.allowOnly({"type", "binding", "path", "curves"});
  } else if (type == "animation") {
    t.type = TrackType::Animation;
    f.allowOnly({"type", "binding", "path", "cues"});
  } else if (type == "camera") {
    t.type = TrackType::Camera;
    f.allowOnly({"type", "binding", "path", "keys"});
  } else {
    f["type"].fail("'" + type + "' is not one of activation, transform, animation, camera");
  }

  // Equal answers mean that both keys are there or neither is.
  if (f.has("binding") == f.has("path")) f.fail("a track names its object by \"binding\" or by \"path\"");
  if (f.has("binding")) {
    t.binding = f["binding"].string();
    if (t.binding.empty()) f["binding"].fail("cannot be empty");
    // The check applies only once the file declares names; without them any nonempty binding
    // passes.
    if (!bindingNames.empty() && std::find(bindingNames.begin(), bindingNames.end(), t.binding) == bindingNames.end())
      f["binding"].fail("'" + t.binding + "' is not listed in \"bindings\"");
  } else {
    t.path = f["path"].string();
    if (t.path.empty()) f["path"].fail("cannot be empty");
  }

  switch (t.type) {
    case TrackType::Activation: {
      AssetField list = f["intervals"];
      for (size_t i = 0; i < list.size(); ++i) {
        AssetField iv = list.at(i);
        if (iv.size() != 2) iv.fail("expected [start, end]");
        ActivationInterval interval{iv.at(0).number(), iv.at(1).number()};
        // start == end is accepted; such an interval is active only when evaluated at exactly that
        // time.
        if (interval.start < 0 || interval.end < interval.start) iv.fail("needs 0 <= start <= end");
        t.intervals.push_back(interval);
      }
      std::string after = f.string("after", "revert");
      if (after == "revert") t.after = AfterPlayback::Revert;
      else if (after == "active") t.after = AfterPlayback::Active;
      else if (after == "inactive") t.after = AfterPlayback::Inactive;
      else if (after == "keep") t.after = AfterPlayback::Keep;
      else f["after"].fail("'" + after + "' is not one of revert, active, inactive, keep");
      break;
    }
    case TrackType::Transform: {
      AssetField list = f["curves"];
      for (size_t i = 0; i < list.size(); ++i) t.curves.push_back(Curve::parse(list.at(i)));
      break;
    }
    case TrackType::Animation: {
      AssetField list = f["cues"];
      for (size_t i = 0; i < list.size(); ++i) {
        AssetField c = list.at(i);
        c.allowOnly({"time", "state", "layer"});
        AnimationCue cue{c["time"].number(), c["state"].string(), c.integer("layer", -1)};
        if (cue.state.empty()) c["state"].fail("cannot be empty");
        // Equal times are allowed, but a decrease would break cueAt(), whose scan stops at the
        // first later cue.
        if (cue.time < 0 || (!t.cues.empty() && cue.time < t.cues.back().time))
          c["time"].fail("cue times must be 0 or more and must not decrease");
        t.cues.push_back(std::move(cue));
      }
      break;
    }
    case TrackType::Camera: {
      AssetField list = f["keys"];
      if (list.size() == 0) list.fail("needs at least one key");
      for (size_t i = 0; i < list.size(); ++i) {
        AssetField k = list.at(i);
        k.allowOnly({"time", "position", "rotation"});
        CameraKey key{k["time"].number(), k["position"].vec3(), eulerDegrees(k["rotation"].vec3())};
        // The binary search in poseAt() needs this order.
        if (key.time < 0 || (!t.keys.empty() && key.time < t.keys.back().time))
          k["time"].fail("key times must be 0 or more and must not decrease");
        t.keys.push_back(key);
      }
      break;
    }
  }
  return t;
}

}  // namespace

std::shared_ptr<const Timeline> Timeline::parse(const Json& json, std::string name, const std::string& file) {
  AssetField root(json, file);
  root.allowOnly({"description", "duration", "bindings", "tracks"});
  auto timeline = std::make_shared<Timeline>();
  timeline->name = std::move(name);
  if (root.has("bindings")) {
    AssetField b = root["bindings"];
    if (!b.json().is_object()) b.fail("expected an object of binding names and what they are for");
    for (auto& [key, value] : b.json().items()) timeline->bindingNames.push_back(key);
  }
  AssetField tracks = root["tracks"];
  // The binding names must be read by now, as parseTrack() checks tracks against them.
  for (size_t i = 0; i < tracks.size(); ++i) timeline->tracks.push_back(parseTrack(tracks.at(i), timeline->bindingNames));
  double end = 0;
  for (const TimelineTrack& t : timeline->tracks) end = std::max(end, trackEnd(t));
  // A stated duration wins over the tracks: with the last key at 4, a value of 6 plays on for 2 s,
  // and a value of 3 leaves out the last second.
  timeline->duration = root.has("duration") ? root["duration"].number() : end;
  // The negated test makes NaN fail too. Tracks that all end at 0 need a stated duration, and the
  // director's loop mode divides by this value.
  if (!(timeline->duration > 0)) (root.has("duration") ? root["duration"] : root).fail("the duration must be above 0");
  return timeline;
}

AssetCache<const Timeline>& Timeline::cache() {
  // Reading a timeline touches nothing else, so the same reader runs on workers.
  static const auto read = [](const std::string& name, const std::filesystem::path& file) {
    std::string label = "timelines/" + name + ".json";
    return parse(assets::readJsonFile(file, label), name, label);
  };
  // A function-local static is built on first use, so the initializer below can reach it whatever
  // order files are initialized in.
  static AssetCache<const Timeline> assets("timelines", ".json", read, read);
  return assets;
}

namespace {
// The comma expression gives the call a value to initialize from, which makes it run during static
// initialization.
const bool readAheadByName = (SceneLoader::readAheadByName(Timeline::cache()), true);
}  // namespace

std::shared_ptr<const Timeline> Timeline::load(std::string_view name) { return cache().find(name); }

std::shared_ptr<const Timeline> Timeline::tryLoad(std::string_view name) {
  try {
    return load(name);
  } catch (const std::exception& e) {
    error(std::string("timeline '") + std::string(name) + "' cannot be loaded: " + e.what());
    return nullptr;
  }
}

// Null clears the reference silently. A name that cannot be loaded is logged with its place and
// leaves null, so that failure does not reach the caller as an exception; a value of another type
// goes to cx.fail().
void Codec<TimelineAsset>::read(const Json& j, TimelineAsset& v, LoadContext& cx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) cx.fail("expected a timeline name, got " + json::excerpt(j));
  try {
    v = Timeline::load(j.get<std::string>());
  } catch (const std::exception& e) {
    error(cx.where.describe() + ": timeline '" + j.get<std::string>() + "' cannot be loaded: " + e.what());
    v.reset();
  }
}

// Stores the name alone, the form that read() accepts.
Json Codec<TimelineAsset>::write(const TimelineAsset& v, SaveContext&) { return v ? Json(v->name) : Json(nullptr); }

}  // namespace tp
