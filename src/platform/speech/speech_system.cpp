// SPDX-License-Identifier: MIT
#include "platform/speech/speech_system.h"

#include <memory>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/speech/espeak_speech_engine.h"

namespace tp::speech {
namespace {

std::unique_ptr<SpeechEngine>& current() {
  static std::unique_ptr<SpeechEngine> engine;
  return engine;
}

}  // namespace

RecordingSpeechEngine& useRecordingEngine(bool synthesise) {
  auto fresh = std::make_unique<RecordingSpeechEngine>(
      synthesise ? std::make_unique<EspeakSpeechEngine>() : nullptr);
  RecordingSpeechEngine& out = *fresh;
  current() = std::move(fresh);
  ensureSystem();
  return out;
}

void useEspeakEngine() {
  current() = std::make_unique<EspeakSpeechEngine>();
  ensureSystem();
}

SpeechEngine& engine() {
  if (!current()) current() = std::make_unique<RecordingSpeechEngine>();
  return *current();
}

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
