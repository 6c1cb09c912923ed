// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/audio/mixer_audio_backend.h"
#include "platform/core/log.h"

namespace tp {
namespace {

// Real SDL2_mixer on SDL's dummy driver: no sound card needed, chunks play in real time.
class MixerBackend : public ::testing::Test {
 protected:
  // The final 0 keeps a driver already set in the environment. Set for the whole suite, this is in
  // place before a test opens its backend.
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
};

TEST_F(MixerBackend, LoopedClipPlaysUntilStopped) {
  MixerAudioBackend audio;
  ASSERT_TRUE(audio.isOpen());
  audio.play(1, "music_loop", 0.5f, true, 0);
  EXPECT_TRUE(audio.isPlaying(1, 0));
  // Source 2 was not started: the answer is per source, not for the mixer as a whole.
  EXPECT_FALSE(audio.isPlaying(2, 0));
  audio.stop(1, 0);
  EXPECT_FALSE(audio.isPlaying(1, 0));
}

TEST_F(MixerBackend, OneShotsDoNotCountAsPlaying) {
  MixerAudioBackend audio;
  audio.playOneShot(1, "music_loop", 1, 0);
  EXPECT_FALSE(audio.isPlaying(1, 0));
}

TEST_F(MixerBackend, ManySourcesPlayAtOnceBeyondTheFirstChannels) {
  MixerAudioBackend audio;
  // SDL2_mixer starts with 8 channels, so 40 looping sources force the backend to make room for
  // more.
  constexpr AudioSourceId kSources = 40;
  for (AudioSourceId s = 1; s <= kSources; ++s) audio.play(s, "music_loop", 0.1f, true, 0);
  // Checked after all have started, so a source that took over an earlier one's channel would show
  // up.
  for (AudioSourceId s = 1; s <= kSources; ++s) EXPECT_TRUE(audio.isPlaying(s, 0)) << s;
}

TEST_F(MixerBackend, MissingClipLogsOnceAndStaysSilent) {
  ScopedLogCapture capture;
  MixerAudioBackend audio;
  audio.play(1, "no_such_clip", 1, true, 0);
  // Repeated to show that a missing clip is reported once, not per attempt.
  audio.play(1, "no_such_clip", 1, true, 0);
  // One-shots go through the same name check as looped clips.
  audio.playOneShot(1, "../music_loop", 1, 0);
  EXPECT_FALSE(audio.isPlaying(1, 0));
  EXPECT_EQ(capture.count("missing clip 'no_such_clip'"), 1);
  EXPECT_EQ(capture.count("refused clip name '../music_loop'"), 1);
}

TEST_F(MixerBackend, ListenerVolumeIsClamped) {
  MixerAudioBackend audio;
  audio.play(1, "music_loop", 1, true, 0);
  // Above the range, so it comes back as 1.
  audio.setListenerVolume(3, 0);
  EXPECT_FLOAT_EQ(audio.listenerVolume(), 1);
  audio.setListenerVolume(0, 0);
  EXPECT_FLOAT_EQ(audio.listenerVolume(), 0);
  EXPECT_TRUE(audio.isPlaying(1, 0));  // muted, not stopped
}

TEST_F(MixerBackend, QueuedSpeechIsConvertedAndSpoken) {
  MixerAudioBackend audio;
  EXPECT_FALSE(audio.isSpeaking(0));
  // Empty speech must not leave the backend speaking.
  audio.queueSpeech({}, 0);  // nothing to say
  EXPECT_FALSE(audio.isSpeaking(0));
  SpeechSamples line;
  // Two seconds of samples, so the line is still being spoken when the check below runs in real
  // time. The amplitude of 8000 stays well within 16 bits.
  for (int i = 0; i < SpeechSamples::kSampleRate * 2; ++i)
    line.samples.push_back(std::int16_t(8000 * std::sin(i * 0.1)));
  audio.queueSpeech(line, 0);
  // A second line while the first is still sounding, so it has to wait in the queue.
  audio.queueSpeech(line, 0);
  EXPECT_TRUE(audio.isSpeaking(0));
}

}  // namespace
}  // namespace tp
