// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/clip_library.h"

namespace tp {

/// One request the null backend was told, with the caller's time.
struct AudioEvent {
  enum class Kind { Play, Stop, OneShot, Volume, Listener, Speech };
  Kind kind = Kind::Play;
  double time = 0;
  AudioSourceId source = 0;  // 0 for Listener and Speech
  std::string clip;          // Play, OneShot
  float volume = 1;          // Play, OneShot, Volume, Listener
  bool loop = false;         // Play
  bool audible = false;      // Play, OneShot: the clip was found and read
  double seconds = 0;        // Play, OneShot: the clip's length (infinite when unknown); Speech: its length
};

/// The backend of sim and tests: no device, every request recorded. It finds clips the
/// way the real backend does (refused and missing names log once and stay silent) and
/// reads WAV lengths, so isPlaying turns false when a clip that does not loop has run its
/// length; a clip of unknown length (.ogg) plays until stopped.
class NullAudioBackend : public AudioBackend {
 public:
  explicit NullAudioBackend(std::filesystem::path audioDir = defaultAudioDir());

  void play(AudioSourceId source, std::string_view clip, float volume, bool loop,
            double time) override;
  void stop(AudioSourceId source, double time) override;
  void playOneShot(AudioSourceId source, std::string_view clip, float volume,
                   double time) override;
  void setVolume(AudioSourceId source, float volume, double time) override;
  bool isPlaying(AudioSourceId source, double time) override;
  void setListenerVolume(float volume, double time) override;
  float listenerVolume() const override { return listener_; }
  void queueSpeech(SpeechSamples speech, double time) override;
  bool isSpeaking(double time) override { return time < speechEnd_; }
  void update(double) override {}

  /// Everything the backend was told, in order.
  const std::vector<AudioEvent>& events() const { return events_; }
  /// The events of one kind, optionally of one source only.
  std::vector<AudioEvent> eventsOf(AudioEvent::Kind kind, AudioSourceId source = 0) const;
  void clearEvents() { events_.clear(); }

 private:
  struct Clip {
    bool audible = false;
    double seconds = 0;
  };
  struct Playing {
    double start = 0;
    double seconds = 0;
    bool loop = false;
  };
  const Clip& clip(std::string_view name);
  AudioEvent& record(AudioEvent::Kind kind, double time, AudioSourceId source);

  ClipLibrary library_;
  std::unordered_map<std::string, Clip> clips_;
  std::map<AudioSourceId, Playing> playing_;
  std::vector<AudioEvent> events_;
  float listener_ = 1;
  double speechEnd_ = 0;
};

}  // namespace tp
