// SPDX-License-Identifier: MIT
#include "platform/speech/speech_system.h"

#include <memory>

#include "platform/audio/audio_system.h"
#include "platform/core/device_layer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace tp::speech {
namespace {

// Owns the current speech engine and lets callers choose its kind. useRecordingEngine() and
// useEspeakEngine() replace it, destroying the one before, while engine() makes a silent recorder
// when none was chosen. SpeechSystem::advance() passes finished lines from that engine to the
// audio backend.
std::unique_ptr<SpeechEngine>& current() {
  static std::unique_ptr<SpeechEngine> engine;
  return engine;
}

/// espeak-ng from the device layer; null (logged) when the layer cannot load.
std::unique_ptr<SpeechEngine> espeak() {
  std::string why;
  if (auto make = devices::layer(why).espeakEngine) return make();
  tp::error("speech: no synthesiser: " + why);
  return nullptr;
}

}  // namespace

RecordingSpeechEngine& useRecordingEngine(bool synthesise) {
  auto fresh = std::make_unique<RecordingSpeechEngine>(
      synthesise ? espeak() : nullptr);
  // Taken before the move; the object itself stays where it is, so the reference holds until the
  // engine is replaced.
  RecordingSpeechEngine& out = *fresh;
  current() = std::move(fresh);
  ensureSystem();
  return out;
}

void useEspeakEngine() {
  if (auto synthesiser = espeak()) {
    current() = std::move(synthesiser);
  } else {
    current() = std::make_unique<RecordingSpeechEngine>();
  }
  ensureSystem();
}

SpeechEngine& engine() {
  if (!current()) current() = std::make_unique<RecordingSpeechEngine>();
  return *current();
}

// Null when espeak is used directly. With no engine chosen yet, engine() creates a recorder and
// this returns it.
RecordingSpeechEngine* recording() { return dynamic_cast<RecordingSpeechEngine*>(&engine()); }

void ensureSystem() {
  if (Engine::exists() && !Engine::current().findSystem<SpeechSystem>())
    Engine::current().system<SpeechSystem>();
  audio::ensureSystem();
}

}  // namespace tp::speech

namespace tp {

void SpeechSystem::advance(double) { speech::engine().deliver(audio::backend(), audio::now()); }

}  // namespace tp
