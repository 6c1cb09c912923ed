// SPDX-License-Identifier: MIT
#pragma once

namespace tp {

/// The global listener: one master volume over every audio source, kept by the audio
/// backend for the whole run (scene loads do not reset it). Speech is not an audio
/// source and is not muted by it.
class AudioListener {
 public:
  /// The master volume, 0..1 (1 at start).
  static float volume();
  /// Sets the master volume, clamped to 0..1.
  static void setVolume(float volume);
};

}  // namespace tp
