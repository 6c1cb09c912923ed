// SPDX-License-Identifier: MIT
#include "platform/audio/audio_system.h"

#include <memory>

#include "platform/core/device_layer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace tp::audio {
namespace {

// Owns the process's single backend and swaps it on request. backend() fills an empty slot with a
// null backend, so callers need no start-up call. Both use functions end in ensureSystem, which
// gives a running engine the AudioSystem that calls the backend's update each frame.
std::unique_ptr<AudioBackend>& current() {
  static std::unique_ptr<AudioBackend> backend;
  return backend;
}

}  // namespace

NullAudioBackend& useNullBackend() {
  auto fresh = std::make_unique<NullAudioBackend>();
  // Taken before the move; the object stays where it is on the heap, so the reference holds until
  // the next switch of backend.
  NullAudioBackend& out = *fresh;
  current() = std::move(fresh);
  ensureSystem();
  return out;
}

void useMixerBackend() {
  current().reset();  // close any earlier device before opening again
  std::string why;
  if (auto make = devices::layer(why).mixerBackend) {
    current() = make();
  } else {
    tp::error("audio: no sound device: " + why);
    current() = std::make_unique<NullAudioBackend>();
  }
  ensureSystem();
}

AudioBackend& backend() {
  if (!current()) current() = std::make_unique<NullAudioBackend>();
  return *current();
}

NullAudioBackend* nullBackend() { return dynamic_cast<NullAudioBackend*>(&backend()); }

void shutdown() { current() = std::make_unique<NullAudioBackend>(); }

double now() { return Engine::exists() ? Engine::current().clock().unscaledTime : 0.0; }

void ensureSystem() {
  if (Engine::exists() && !Engine::current().findSystem<AudioSystem>())
    Engine::current().system<AudioSystem>();
}

}  // namespace tp::audio

namespace tp {

// The frame's dt is ignored, since backends work from the absolute unscaled time.
void AudioSystem::advance(double) { audio::backend().update(audio::now()); }

}  // namespace tp
