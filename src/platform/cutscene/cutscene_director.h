// SPDX-License-Identifier: MIT
#pragma once
#include <set>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/cutscene/timeline.h"
#include "platform/reflect/event_list.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/reflect/codec_fwd.h"

namespace tp {

/// What the director does when the time reaches the end.
enum class DirectorWrapMode {
  None,  // evaluates the last moment, then stops (onStopped fires)
  Hold,  // stays on the last moment, playing, until stop()
  Loop,  // starts over from 0
};

/// Maps a binding name of the timelines to a scene object.
struct TimelineBinding {
  std::string name;
  Ref<GameObject> object;
};

/// Scene JSON: {"name": "CutsceneCamera", "object": <reference>}.
template <>
struct Codec<TimelineBinding> {
  static void read(const Json& j, TimelineBinding& b, LoadContext& cx);
  static Json write(const TimelineBinding& b, SaveContext& sx);
};

/// Plays timeline assets: advances the time in the engine's advance step
/// (scaled time, before the animators) and applies every track at the new
/// time.
///
/// - play() starts `timeline` from the current time (0 unless set while
///   stopped), resumes a paused director, and does nothing while playing.
///   play(asset) makes `asset` the timeline and starts it from 0; a timeline
///   that was playing ends without onStopped.
/// - Tracks find their objects when a play starts: a "binding" through
///   `bindings`, else the first object of that name in the director's scene
///   (active or not); a "path" in the director's scene, then in the other
///   live scenes. A track whose object is missing logs one error and is skipped.
/// - Activation tracks set their object active inside their intervals and
///   inactive outside while playing; transform and camera tracks write their
///   poses; animation tracks play the state of the cue reached on the
///   object's Animator (each cue once per pass; a jump plays the cue it lands in).
/// - setTime() moves the time (clamped to 0..duration) and applies the tracks
///   there at once when playing or paused; from a time near the end the
///   remainder plays out and the director ends as it would have.
/// - At the end, wrap mode None stops, Hold stays, Loop wraps to 0.
///   stop() (or the end) puts activation objects as their track's "after"
///   says (by default back as they were when the play began), sets the time
///   to 0 and fires `onStopped` (scene calls, then run-time listeners).
/// - A director that is disabled, or on an inactive object, stands still.
///
/// Scene JSON: {"type": "CutsceneDirector", "timeline": "Level1StartTimeLine",
///   "playOnStart": false, "wrapMode": "none"|"hold"|"loop",
///   "bindings": [{"name": "CutsceneCamera", "object": "/Cameras/Cutscene"}],
///   "onStopped": [event list]}
/// Operations: "Play" (none or a timeline name), "Stop", "Pause", "Resume",
/// "SetTime" (float seconds).
class CutsceneDirector : public Component {
 public:
  enum class State { Stopped, Playing, Paused };

  TimelineAsset timeline;
  bool playOnStart = false;
  DirectorWrapMode wrapMode = DirectorWrapMode::None;
  std::vector<TimelineBinding> bindings;
  EventList onStopped;

  void play();
  void play(TimelineAsset asset);
  /// Plays the timeline asset `name`; logs and changes nothing when it cannot load.
  void play(const std::string& name);
  void stop();
  void pause();
  void resume();

  State state() const { return state_; }
  bool isPlaying() const { return state_ == State::Playing; }
  double time() const { return time_; }
  void setTime(double seconds);
  /// The timeline's duration in seconds (0 without one).
  double duration() const;

  /// Maps (or remaps) a binding name; takes effect at the next play.
  void setBinding(const std::string& name, GameObject* object);

  /// One frame of `dt` scaled seconds; the engine calls it in its advance step.
  void advance(double dt);

  void awake() override;
  void start() override;

  static void bind(Binder<CutsceneDirector>& b);

 private:
  struct TrackRun {
    Ref<GameObject> object;
    bool wasActive = false;
    int cue = -1;
    std::vector<Ref<Node>> curveNodes;
  };

  void playNamed(const std::string& name) { play(name); }
  void setTimeOp(float seconds) { setTime(seconds); }
  void begin();
  void end(bool notify);
  GameObject* resolve(const TimelineTrack& track) const;
  void evaluate(double time);
  std::string label() const;

  State state_ = State::Stopped;
  double time_ = 0;
  TimelineAsset playing_;  // the timeline of the current run
  std::vector<TrackRun> runs_;
};

}  // namespace tp
