// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <memory>

#include "platform/audio/audio_backend.h"
#include "platform/audio/clip_library.h"

namespace tp {

/// Sound through SDL2_mixer. Opening the device falls back to SDL's dummy driver, and
/// when that fails too the backend logs one line and stays silent (every call is then a
/// no-op and nothing plays). Clips are decoded on first use and kept. Each play or
/// one-shot takes a free mixer channel (more are allocated when all are busy); channel 0
/// is kept for speech, which is converted to the device's format with SDL_BuildAudioCVT.
/// Main thread only.
class MixerAudioBackend : public AudioBackend {
 public:
  explicit MixerAudioBackend(std::filesystem::path audioDir = defaultAudioDir());
  ~MixerAudioBackend() override;
  MixerAudioBackend(const MixerAudioBackend&) = delete;
  MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

  /// False when no device (not even the dummy one) could be opened.
  bool isOpen() const;

  void play(AudioSourceId source, std::string_view clip, float volume, bool loop,
            double time) override;
  void stop(AudioSourceId source, double time) override;
  void playOneShot(AudioSourceId source, std::string_view clip, float volume,
                   double time) override;
  void setVolume(AudioSourceId source, float volume, double time) override;
  bool isPlaying(AudioSourceId source, double time) override;
  void setListenerVolume(float volume, double time) override;
  float listenerVolume() const override;
  void queueSpeech(SpeechSamples speech, double time) override;
  bool isSpeaking(double time) override;
  void update(double time) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tp
