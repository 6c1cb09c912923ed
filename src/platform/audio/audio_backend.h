// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace tp {

/// Identifies one audio source (a component); chosen by the caller, never 0.
using AudioSourceId = std::uint32_t;

/// Synthesised speech: 16-bit mono samples.
struct SpeechSamples {
  static constexpr int kSampleRate = 22050;
  std::vector<std::int16_t> samples;
  int sampleRate = kSampleRate;
  double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

/// What plays the game's sound: SDL2_mixer in the windowed game, a recording null
/// backend in sim and tests. Every call takes the caller's clock (unscaled game time in
/// seconds) so that a null backend can tell when a clip has ended and record when it was
/// told. Clips are found by name in assets/audio/ (see ClipLibrary); a missing or
/// refused clip is silence plus one log line per name.
///
/// A source plays one clip at a time (play replaces it) plus any number of one-shots
/// over it. Volumes are 0..1; the listener volume scales every source. Speech is not a
/// source: it is queued, lines play one after another, and the listener volume does not
/// mute it.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  /// Plays `clip` on `source` from its start, replacing the source's clip (its one-shots go on).
  virtual void play(AudioSourceId source, std::string_view clip, float volume, bool loop,
                    double time) = 0;
  /// Stops the source's clip and its one-shots.
  virtual void stop(AudioSourceId source, double time) = 0;
  /// Plays `clip` once over whatever the source plays.
  virtual void playOneShot(AudioSourceId source, std::string_view clip, float volume,
                           double time) = 0;
  /// Changes the volume of the source's clip while it plays (one-shots keep theirs).
  virtual void setVolume(AudioSourceId source, float volume, double time) = 0;
  /// True while the source's clip plays; one-shots do not count.
  virtual bool isPlaying(AudioSourceId source, double time) = 0;

  /// The master volume over every source, 0..1.
  virtual void setListenerVolume(float volume, double time) = 0;
  virtual float listenerVolume() const = 0;

  /// Queues a line of speech; it starts at once unless another line is still speaking.
  virtual void queueSpeech(SpeechSamples speech, double time) = 0;
  /// True while a line of speech plays or waits to play.
  virtual bool isSpeaking(double time) = 0;

  /// Once a frame: starts queued speech and frees what has finished.
  virtual void update(double time) = 0;
};

}  // namespace tp
