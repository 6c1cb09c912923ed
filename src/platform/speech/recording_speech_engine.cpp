// SPDX-License-Identifier: MIT
#include "platform/speech/recording_speech_engine.h"

namespace tp {

// Records each request with its time before forwarding it to the synthesiser, if there is one;
// without one, deliver() and waitIdle() do nothing.
void RecordingSpeechEngine::speak(const SpeechRequest& request, double time) {
  spoken_.push_back({request, time});
  if (synthesiser_) synthesiser_->speak(request, time);
}

void RecordingSpeechEngine::deliver(AudioBackend& audio, double time) {
  if (synthesiser_) synthesiser_->deliver(audio, time);
}

void RecordingSpeechEngine::waitIdle() {
  if (synthesiser_) synthesiser_->waitIdle();
}

}  // namespace tp
