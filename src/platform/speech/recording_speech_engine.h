// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <vector>

#include "platform/speech/speech_engine.h"

namespace tp {

/// One spoken line as recorded, with the time it was asked for.
struct SpokenLine {
  SpeechRequest request;
  double time = 0;
};

/// The speech engine of sim and tests: keeps every request. It synthesises nothing unless
/// it is given a real engine, which then receives every request too.
class RecordingSpeechEngine : public SpeechEngine {
 public:
  explicit RecordingSpeechEngine(std::unique_ptr<SpeechEngine> synthesiser = nullptr)
      : synthesiser_(std::move(synthesiser)) {}

  void speak(const SpeechRequest& request, double time) override;
  void deliver(AudioBackend& audio, double time) override;
  void waitIdle() override;

  /// Every line spoken so far, in order.
  const std::vector<SpokenLine>& spoken() const { return spoken_; }
  void clear() { spoken_.clear(); }

 private:
  std::unique_ptr<SpeechEngine> synthesiser_;
  std::vector<SpokenLine> spoken_;
};

}  // namespace tp
