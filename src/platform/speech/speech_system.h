// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/engine_system.h"
#include "platform/speech/recording_speech_engine.h"
#include "platform/speech/speech_engine.h"

namespace tp {

/// The process-wide choice of speech engine. The default records every line and
/// synthesises nothing (tests, sim); the windowed game calls useEspeakEngine() once at
/// start-up. Finished speech reaches audio::backend() through the engine's SpeechSystem.
/// Main thread only.
namespace speech {

/// Replaces the engine with a fresh recording one and returns it. With `synthesise`
/// it also synthesises every line through espeak-ng (tests of real speech).
RecordingSpeechEngine& useRecordingEngine(bool synthesise = false);
/// Replaces the engine with espeak-ng on its worker thread.
void useEspeakEngine();
/// The engine in use.
SpeechEngine& engine();
/// The engine in use when it is a recording one, else null.
RecordingSpeechEngine* recording();
/// Gives the running engine (if any) its SpeechSystem and AudioSystem unless it has
/// them (added during a frame, they join at the next). The use...() calls and
/// TextToSpeech::speak do this.
void ensureSystem();

}  // namespace speech

/// Once a frame, before the audio system, hands finished lines to the audio backend.
class SpeechSystem : public EngineSystem {
 public:
  FramePhase phase() const override { return FramePhase::Speech; }
  void advance(double dt) override;
};

}  // namespace tp
