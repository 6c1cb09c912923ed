// SPDX-License-Identifier: MIT
#pragma once
#include <string>

namespace tp {

class AudioBackend;

/// One line to speak. Rate and pitch are multipliers of the voice's normal values
/// (1 = normal); volume is 0..1 (1 = the voice's full, undistorted level).
struct SpeechRequest {
  std::string text;
  std::string voice;  // looked up by name; unknown names fall back to the default voice
  float rate = 1;
  float pitch = 1;
  float volume = 1;
};

/// Turns text into speech. speak() returns at once: synthesis happens elsewhere, and
/// finished lines reach the audio backend through deliver(), which the main thread
/// calls once a frame.
class SpeechEngine {
 public:
  virtual ~SpeechEngine() = default;
  /// Starts speaking `request` as soon as it is synthesised; `time` is the caller's clock.
  virtual void speak(const SpeechRequest& request, double time) = 0;
  /// Passes every line synthesised since the last call to `audio` (main thread).
  virtual void deliver(AudioBackend& audio, double time) = 0;
  /// Blocks until every request spoken so far has been synthesised (tests, shutdown).
  virtual void waitIdle() = 0;
};

}  // namespace tp
