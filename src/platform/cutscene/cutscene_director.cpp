// SPDX-License-Identifier: MIT
#include "platform/cutscene/cutscene_director.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/cutscene/cutscene_system.h"
#include "platform/reflect/registry.h"
#include "platform/core/json_text.h"

namespace tp {

// Plays a timeline on scene objects. A play pins the asset in playing_, has begin() look up the
// tracks' objects into runs_, and applies the tracks through evaluate(); from then on advance()
// moves the time and evaluates again, until the wrap mode or a call to stop() leads to end(),
// which settles the activation objects. runs_[i] belongs to playing_->tracks[i], so the two are
// filled and cleared together. Switching an object on or off can call back into this class, so
// play() and end() set the state before they do it.
TP_REGISTER_COMPONENT(CutsceneDirector);

void Codec<TimelineBinding>::read(const Json& j, TimelineBinding& b, LoadContext& cx) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || !j.contains("object"))
    cx.fail("expected {\"name\": binding name, \"object\": reference}, got " + json::excerpt(j));
  b.name = j["name"].get<std::string>();
  Codec<Ref<GameObject>>::read(j["object"], b.object, cx);
}

Json Codec<TimelineBinding>::write(const TimelineBinding& b, SaveContext& sx) {
  return Json{{"name", b.name}, {"object", Codec<Ref<GameObject>>::write(b.object, sx)}};
}

// "Play" is registered twice: the cast picks the overload without arguments, and playNamed() gives
// the one taking a name an unambiguous address.
void CutsceneDirector::bind(Binder<CutsceneDirector>& b) {
  using Play = void (CutsceneDirector::*)();
  b.enumeration<DirectorWrapMode>("DirectorWrapMode", {{"none", DirectorWrapMode::None},
                                                       {"hold", DirectorWrapMode::Hold},
                                                       {"loop", DirectorWrapMode::Loop}})
      .field("timeline", &CutsceneDirector::timeline)
      .field("playOnStart", &CutsceneDirector::playOnStart)
      .field("wrapMode", &CutsceneDirector::wrapMode)
      .field("bindings", &CutsceneDirector::bindings)
      .field("onStopped", &CutsceneDirector::onStopped)
      .op("Play", static_cast<Play>(&CutsceneDirector::play))
      .op("Play", &CutsceneDirector::playNamed)
      .op("Stop", &CutsceneDirector::stop)
      .op("Pause", &CutsceneDirector::pause)
      .op("Resume", &CutsceneDirector::resume)
      .op("SetTime", &CutsceneDirector::setTimeOp);
}

std::string CutsceneDirector::label() const { return "CutsceneDirector on '" + node().path() + "'"; }

void CutsceneDirector::awake() { Engine::current().system<CutsceneSystem>().add(*this); }

void CutsceneDirector::start() {
  if (playOnStart) play();
}

// ---------------------------------------------------------------- playback

void CutsceneDirector::play() {
  if (state_ == State::Paused) {
    resume();
    return;
  }
  if (state_ == State::Playing) return;
  if (!timeline) {
    error(label() + ": no timeline to play");
    return;
  }
  playing_ = timeline;
  // The time may have been set under another timeline: 8 s kept from a longer one starts a 5 s
  // timeline at its end.
  time_ = std::clamp(time_, 0.0, playing_->duration);
  begin();
  // Set before evaluate(), because a stop() from an activation callback does nothing while the
  // state is Stopped.
  state_ = State::Playing;
  evaluate(time_);
}

void CutsceneDirector::play(TimelineAsset asset) {
  // Ending the old run first settles its activation objects before begin() records their state for
  // the new one.
  if (state_ != State::Stopped) end(false);
  timeline = std::move(asset);
  time_ = 0;
  play();
}

void CutsceneDirector::play(const std::string& name) {
  // Loading comes first, so a name that fails leaves the current run untouched.
  if (TimelineAsset asset = Timeline::tryLoad(name)) play(std::move(asset));
}

void CutsceneDirector::stop() {
  if (state_ != State::Stopped) end(true);
}

void CutsceneDirector::pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void CutsceneDirector::resume() {
  if (state_ == State::Paused) state_ = State::Playing;
}

double CutsceneDirector::duration() const {
  const TimelineAsset& t = state_ != State::Stopped ? playing_ : timeline;
  return t ? t->duration : 0.0;
}

void CutsceneDirector::setTime(double seconds) {
  // Reaching the duration here does not end the play; the next advance() does that according to
  // the wrap mode.
  time_ = std::clamp(seconds, 0.0, duration());
  if (state_ != State::Stopped) evaluate(time_);
}

void CutsceneDirector::setBinding(const std::string& name, GameObject* object) {
  for (TimelineBinding& b : bindings)
    if (b.name == name) {
      b.object = Ref<GameObject>(object);
      return;
    }
  bindings.push_back({name, Ref<GameObject>(object)});
}

void CutsceneDirector::advance(double dt) {
  if (state_ != State::Playing) return;
  const double d = playing_->duration;
  time_ += dt;
  // A time equal to the duration already counts as the end.
  if (time_ < d) {
    evaluate(time_);
    return;
  }
  switch (wrapMode) {
    case DirectorWrapMode::None:
      time_ = d;
      evaluate(d);
      end(true);
      break;
    case DirectorWrapMode::Hold:
      time_ = d;
      evaluate(d);
      break;
    case DirectorWrapMode::Loop:
      // Keeps the overshoot: in a 10 s timeline, 9.9 plus a step of 0.3 continues at 0.2. Parsing
      // ensures that d is above 0.
      time_ = std::fmod(time_, d);
      // Forgetting the last cue lets it play again; a track with a single cue at 0 would otherwise
      // play it in the first pass only.
      for (TrackRun& run : runs_) run.cue = -1;
      evaluate(time_);
      break;
  }
}

// ---------------------------------------------------------------- tracks

GameObject* CutsceneDirector::resolve(const TimelineTrack& track) const {
  if (!track.binding.empty()) {
    // An entry whose object is null or gone is passed over, and the search by name below decides.
    for (const TimelineBinding& b : bindings)
      if (b.name == track.binding && b.object) return b.object.get();
    for (GameObject* o : gameObject().scene().allObjects())
      if (o->name() == track.binding && !o->isDestroyed()) return o;
    return nullptr;
  }
  // The director's own scene goes first, so the same path in another live scene does not win over
  // it.
  if (GameObject* o = gameObject().scene().findByPath(track.path)) return o;
  for (Scene* s : Engine::current().liveScenes())
    if (GameObject* o = s->findByPath(track.path)) return o;
  return nullptr;
}

void CutsceneDirector::begin() {
  runs_.clear();
  for (size_t i = 0; i < playing_->tracks.size(); ++i) {
    const TimelineTrack& track = playing_->tracks[i];
    TrackRun run;
    run.object = Ref<GameObject>(resolve(track));
    if (!run.object) {
      error(label() + ": timeline '" + playing_->name + "' track " + std::to_string(i) + " finds no object for '" +
            track.target() + "'; the track is skipped");
    } else {
      run.wasActive = run.object->activeSelf();
      for (const Curve& curve : track.curves) {
        Node* n = run.object->node().find(curve.path);
        if (!n)
          warning(label() + ": timeline '" + playing_->name + "' keys '" + curve.path + "' below '" +
                  track.target() + "', which has no such child");
        // A missing child adds a null entry, so that curveNodes[c] still matches curves[c].
        run.curveNodes.emplace_back(n);
      }
    }
    // Pushed even without an object, to keep the index equal to the track's.
    runs_.push_back(std::move(run));
  }
}

void CutsceneDirector::end(bool notify) {
  // Moving the run into locals leaves the director stopped and empty before any callback. If
  // setActive() or an onStopped listener calls play() again, the new run fills the members while
  // this loop works on its own copies.
  TimelineAsset ended = std::move(playing_);
  std::vector<TrackRun> runs = std::move(runs_);
  state_ = State::Stopped;
  time_ = 0;
  for (size_t i = 0; i < runs.size() && ended; ++i) {
    const TimelineTrack& track = ended->tracks[i];
    GameObject* o = runs[i].object.get();
    if (track.type != TrackType::Activation || !o) continue;
    switch (track.after) {
      case AfterPlayback::Revert: o->setActive(runs[i].wasActive); break;
      case AfterPlayback::Active: o->setActive(true); break;
      case AfterPlayback::Inactive: o->setActive(false); break;
      case AfterPlayback::Keep: break;
    }
  }
  if (notify) onStopped.invoke();
}

void CutsceneDirector::evaluate(double time) {
  // Activation runs callbacks that may stop or restart this director: stop
  // walking as soon as the run changes.
  const TimelineAsset run = playing_;
  for (size_t i = 0; run && playing_ == run && i < runs_.size(); ++i) {
    const TimelineTrack& track = run->tracks[i];
    GameObject* o = runs_[i].object.get();
    if (!o) continue;
    switch (track.type) {
      case TrackType::Activation: {
        bool active = track.activeAt(time);
        if (o->activeSelf() != active) o->setActive(active);
        break;
      }
      case TrackType::Transform:
        for (size_t c = 0; c < track.curves.size(); ++c)
          if (Node* n = runs_[i].curveNodes[c].get())
            writePose(*n, track.curves[c].property, track.curves[c].samplePose(static_cast<float>(time)));
        break;
      case TrackType::Camera: {
        // poseAt() leaves its arguments alone when there are no keys, so they start from the
        // current pose.
        glm::vec3 position = o->node().position();
        glm::quat rotation = o->node().rotation();
        track.poseAt(time, position, rotation);
        o->node().setPositionAndRotation(position, rotation);
        break;
      }
      case TrackType::Animation: {
        int cue = track.cueAt(time);
        if (cue == runs_[i].cue) break;
        // Stored before playing, so a missing Animator is reported once per cue reached and not on
        // every frame. Going back before the first cue stores -1, which lets that cue play again.
        runs_[i].cue = cue;
        if (cue < 0) break;
        if (Animator* a = o->getComponent<Animator>())
          a->play(track.cues[cue].state, track.cues[cue].layer);
        else
          error(label() + ": timeline '" + run->name + "' plays '" + track.cues[cue].state + "' on '" + o->name() +
                "', which has no Animator");
        break;
      }
    }
  }
}

}  // namespace tp
