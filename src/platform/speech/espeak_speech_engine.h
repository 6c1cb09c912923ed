// SPDX-License-Identifier: MIT
#pragma once
#include <memory>

#include "platform/audio/audio_backend.h"
#include "platform/speech/speech_engine.h"

namespace tp {

/// espeak-ng's own values for a request's rate, pitch and volume.
struct EspeakParameters {
  int rate;    // words per minute
  int pitch;   // 0..100, 50 normal
  int volume;  // 0..200, 100 normal
};

/// Maps our multipliers onto espeak-ng: rate × 175 words per minute (espeak's normal),
/// clamped to espeak's 80..450; pitch × 50, clamped to 0..100; volume × 100, clamped to
/// 0..200. A value that is not a finite number counts as 1.
EspeakParameters espeakParameters(float rate, float pitch, float volume);

/// Speech synthesised by espeak-ng on a worker thread, so speaking never stalls a frame.
/// speak() queues the request; the worker synthesises lines one after another into
/// 22,050 Hz mono buffers; deliver() hands the finished ones to the audio backend.
/// A voice is looked up by name; when espeak has none of that name the line is spoken
/// with kDefaultVoice and the fallback is logged once per name. When espeak-ng cannot
/// start (no voice data) one line is logged and speech is silent.
class EspeakSpeechEngine : public SpeechEngine {
 public:
  static constexpr const char* kDefaultVoice = "en-us";

  EspeakSpeechEngine();
  /// Finishes the line being synthesised; lines still waiting are dropped.
  ~EspeakSpeechEngine() override;
  EspeakSpeechEngine(const EspeakSpeechEngine&) = delete;
  EspeakSpeechEngine& operator=(const EspeakSpeechEngine&) = delete;

  void speak(const SpeechRequest& request, double time) override;
  void deliver(AudioBackend& audio, double time) override;
  void waitIdle() override;

  /// Synthesises `request` on the calling thread and returns the samples (empty when
  /// espeak-ng is unavailable or the text is empty). The worker uses it; tests may too.
  SpeechSamples synthesise(const SpeechRequest& request);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tp
