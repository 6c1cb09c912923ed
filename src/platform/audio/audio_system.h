// SPDX-License-Identifier: MIT
#pragma once
#include "platform/audio/audio_backend.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine_system.h"

namespace tp {

/// The process-wide choice of audio backend. The default is a NullAudioBackend, so
/// tests and sim never need a device; the windowed game calls useMixerBackend() once at
/// start-up and shutdown() before SDL_Quit. The backend outlives engines and scene loads
/// (so does its listener volume); switching backends drops whatever the old one played.
/// Main thread only.
namespace audio {

/// Replaces the backend with a fresh recording null backend and returns it (tests call
/// this in their set-up for a clean record and a listener volume of 1).
NullAudioBackend& useNullBackend();
/// Replaces the backend with SDL2_mixer (silent when no device opens; see
/// MixerAudioBackend).
void useMixerBackend();
/// The backend in use.
AudioBackend& backend();
/// The backend in use when it is the null one, else null.
NullAudioBackend* nullBackend();
/// Releases the device: the backend becomes a fresh null one.
void shutdown();
/// The clock every backend call is given: unscaled engine time (sound does not stop
/// when the time scale is 0), or 0 without an engine.
double now();
/// Gives the running engine (if any) its AudioSystem unless it has one (added during a
/// frame, it joins at the next). The use...() calls and every AudioSource's awake do this.
void ensureSystem();

}  // namespace audio

/// Once a frame (after the frame's other systems, before the end of frame) lets the
/// backend start queued speech and free what finished.
class AudioSystem : public EngineSystem {
 public:
  FramePhase phase() const override { return FramePhase::Audio; }
  void advance(double dt) override;
};

}  // namespace tp
