// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/speech/speech_system.h"
#include "platform/speech/text_to_speech.h"

namespace tp {
namespace {

// Checks the static speech calls inside a running frame loop, with a null audio backend and a
// recording engine installed to observe them. A call to speak is recorded with the current
// unscaled time, and finished speech reaches the audio backend only when a later frame is stepped.
constexpr const char* kGameVoice = "Microsoft Zira Desktop";

TEST(TextToSpeech, RecordsEveryLineWithItsVoiceAndSettingsAtTheUnscaledTime) {
  Engine engine;
  NullAudioBackend& audio = audio::useNullBackend();
  RecordingSpeechEngine& speech = speech::useRecordingEngine();
  Time::setTimeScale(0);  // speech happens in real time, like sound
  // Thirty frames have to add up to the 0.5 seconds expected below, 1/60 of a second each,
  // although scaled time stands still.
  engine.runFrames(30);
  TextToSpeech::speak("Go towards hit point", kGameVoice);
  TextToSpeech::speak("Faster", "en-us", 1.5f, 0.8f, 0.5f);
  engine.runFrames(2);

  ASSERT_EQ(speech.spoken().size(), 2u);
  const SpokenLine& first = speech.spoken()[0];
  EXPECT_EQ(first.request.text, "Go towards hit point");
  EXPECT_EQ(first.request.voice, kGameVoice);
  EXPECT_FLOAT_EQ(first.request.rate, 1);
  EXPECT_FLOAT_EQ(first.request.pitch, 1);
  EXPECT_FLOAT_EQ(first.request.volume, 1);
  EXPECT_NEAR(first.time, 0.5, 1e-9);
  const SpeechRequest& second = speech.spoken()[1].request;
  EXPECT_FLOAT_EQ(second.rate, 1.5f);
  EXPECT_FLOAT_EQ(second.pitch, 0.8f);
  EXPECT_FLOAT_EQ(second.volume, 0.5f);
  EXPECT_TRUE(audio.eventsOf(AudioEvent::Kind::Speech).empty()) << "nothing is synthesised";
}

TEST(TextToSpeech, RealSynthesisReachesTheAudioBackendOnTheFrameAfterItFinishes) {
  NullAudioBackend& audio = audio::useNullBackend();
  // Passing true adds real synthesis behind the recorder; the plain call in the test above records
  // only.
  RecordingSpeechEngine& speech = speech::useRecordingEngine(true);
  Engine engine;  // made after the set-up: speaking gives it the systems it needs
  engine.step(1.0 / 60);
  TextToSpeech::speak("How dare you come in my house?", kGameVoice);
  // Waiting here rules out a slow worker as the reason for the empty list checked next.
  speech.waitIdle();
  EXPECT_TRUE(audio.eventsOf(AudioEvent::Kind::Speech).empty()) << "only the frame delivers";
  engine.step(1.0 / 60);
  auto lines = audio.eventsOf(AudioEvent::Kind::Speech);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_GT(lines[0].seconds, 0.8);
  // The line was delivered in the frame just stepped and lasts over 0.8 seconds, so it must still
  // be playing.
  EXPECT_TRUE(audio.isSpeaking(audio::now()));
  speech::useRecordingEngine();  // drop the worker before the engine goes
}

}  // namespace
}  // namespace tp
