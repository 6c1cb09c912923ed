// SPDX-License-Identifier: MIT
#pragma once
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {

/// Plays clips at its object. One clip at a time (`clip`, looping or not) plus any
/// number of one-shots over it. Only an active and enabled source plays: play() on a
/// disabled source or an inactive object is refused with one log line per source, and
/// disabling the source or deactivating (or destroying) its object stops it. With
/// playOnAwake the clip starts each time the source becomes active and enabled.
/// A source on an object that survives scene loads simply keeps playing across them.
///
/// Scene data: {"type": "AudioSource", "clip": "music_loop", "loop": true,
///              "volume": 0.8, "playOnAwake": true}
/// Operations: play, stop, playOneShot (a clip name, at volume 1), setVolume.
class AudioSource : public Component {
 public:
  AudioSource();

  AudioClip clip;  ///< what play() plays; changing it does not touch what plays now
  bool loop = false;
  bool playOnAwake = true;

  float volume() const { return volume_; }
  /// Sets the volume (clamped to 0..1); the clip playing now follows.
  void setVolume(float volume);

  /// Plays `clip` from its start, replacing what this source played (one-shots go on).
  void play();
  /// Stops the clip and every one-shot of this source.
  void stop();
  /// Plays `oneShot` once at volume() × volumeScale, over whatever plays.
  void playOneShot(const AudioClip& oneShot, float volumeScale);
  void playOneShot(const AudioClip& oneShot) { playOneShot(oneShot, 1); }
  /// True while `clip` plays (one-shots do not count).
  bool isPlaying() const;
  /// This source's id in the audio backend's record.
  AudioSourceId id() const { return id_; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  static void bind(Binder<AudioSource>& b);

 private:
  bool mayPlay(const char* what);

  AudioSourceId id_;
  float volume_ = 1;
  bool playing_ = false;  // play() ran and stop() has not: a source that never played is not stopped
  bool refusalLogged_ = false;
};

}  // namespace tp
