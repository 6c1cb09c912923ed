// SPDX-License-Identifier: MIT
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <atomic>

#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"

namespace tp {
namespace {

// Drives one backend source per component, passing the component's id and audio::now() with each
// call to whichever backend is current. Both ways of starting sound go through mayPlay and then
// set playing_, which decides whether later volume changes, queries and disabling reach the
// backend. Ids come from a process-wide counter that starts at 1, because 0 means no source.
AudioSourceId nextSourceId() {
  static std::atomic<AudioSourceId> next{1};
  return next++;
}

}  // namespace

AudioSource::AudioSource() : id_(nextSourceId()) {}

void AudioSource::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  // Before anything has played the value just waits in volume_ for the next play().
  if (playing_) audio::backend().setVolume(id_, volume_, audio::now());
}

bool AudioSource::mayPlay(const char* what) {
  if (isActiveAndEnabled() && !isDestroyed()) return true;
  if (!refusalLogged_) {
    refusalLogged_ = true;
    warning("audio: " + gameObject().name() + "/AudioSource." + what +
            ": the source is disabled or its object inactive; it stays silent");
  }
  return false;
}

void AudioSource::play() {
  if (!mayPlay("play")) return;
  audio::backend().play(id_, clip.name, volume_, loop, audio::now());
  playing_ = true;
}

void AudioSource::stop() {
  audio::backend().stop(id_, audio::now());
  playing_ = false;
}

void AudioSource::playOneShot(const AudioClip& oneShot, float volumeScale) {
  if (!mayPlay("playOneShot")) return;
  // The scale has no upper limit here: volume 0.5 with scale 1.5 asks for 0.75.
  audio::backend().playOneShot(id_, oneShot.name, volume_ * std::max(volumeScale, 0.0f),
                               audio::now());
  // One-shots set the flag too, so that onDisable stops them.
  playing_ = true;
}

bool AudioSource::isPlaying() const {
  // The flag stays true after a clip runs out, so the backend has the last word.
  return playing_ && audio::backend().isPlaying(id_, audio::now());
}

void AudioSource::awake() { audio::ensureSystem(); }

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() {
  if (playing_) stop();
}

void AudioSource::bind(Binder<AudioSource>& b) {
  b.field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .property<float>("volume", &AudioSource::volume, &AudioSource::setVolume)
      .op("play", &AudioSource::play)
      .op("stop", &AudioSource::stop)
      .op<const AudioClip&>("playOneShot", &AudioSource::playOneShot)
      .op<float>("setVolume", &AudioSource::setVolume);
}

TP_REGISTER_COMPONENT(AudioSource);

}  // namespace tp
