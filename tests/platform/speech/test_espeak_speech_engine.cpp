// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/audio/null_audio_backend.h"
#include "platform/core/log.h"
#include "platform/speech/espeak_speech_engine.h"

namespace tp {
namespace {

// Checks how speech multipliers turn into espeak settings and how the engine turns text into
// samples. It is driven in two ways: synthesise returns the samples to the caller, while speak
// leaves the work to a worker, waitIdle blocks until that is done, and deliver passes the results
// to an audio backend. Tests that count log lines create the capture before the engine, so nothing
// logged during construction is missed.
constexpr const char* kGameVoice = "Microsoft Zira Desktop";
constexpr const char* kSentence = "How dare you come in my house?";

// Each multiplier scales a normal value of 175, 50 or 100, and the result is held within 80 to
// 450, 0 to 100 and 0 to 200. Rate 10 would give 1750 and ends at 450. An infinite pitch falls
// back to the normal 50 instead of clamping to 100.
TEST(EspeakParameters, MapMultipliersOntoEspeakRanges) {
  struct Case {
    float rate, pitch, volume;
    EspeakParameters expected;
  } cases[] = {
      {1, 1, 1, {175, 50, 100}},     // normal
      {2, 0.5f, 0.5f, {350, 25, 50}},
      {0.1f, 0, 0, {80, 0, 0}},      // clamped below
      {10, 3, 5, {450, 100, 200}},   // clamped above
      {-1, -1, -1, {80, 0, 0}},
      {NAN, INFINITY, NAN, {175, 50, 100}},  // not numbers: normal
  };
  for (const auto& c : cases) {
    EspeakParameters p = espeakParameters(c.rate, c.pitch, c.volume);
    EXPECT_EQ(p.rate, c.expected.rate) << c.rate;
    EXPECT_EQ(p.pitch, c.expected.pitch) << c.pitch;
    EXPECT_EQ(p.volume, c.expected.volume) << c.volume;
  }
}

TEST(EspeakSpeechEngine, SynthesisesASentenceToPlausibleSamples) {
  EspeakSpeechEngine engine;
  SpeechSamples s = engine.synthesise({.text = kSentence, .voice = "en-us"});
  EXPECT_EQ(s.sampleRate, 22050);
  // Seven words at 175 words a minute: about two seconds, allowing for pauses.
  EXPECT_GT(s.seconds(), 0.8);
  EXPECT_LT(s.seconds(), 5.0);
  int loud = 0;
  for (auto v : s.samples) loud += std::abs(int(v)) > 1000;
  // Two seconds at 22050 samples a second is 44100 samples, so more than 2205 of them have to
  // exceed 1000 in magnitude.
  EXPECT_GT(loud, int(s.samples.size() / 20)) << "mostly silence";
}

TEST(EspeakSpeechEngine, FasterRateGivesShorterSpeech) {
  EspeakSpeechEngine engine;
  double normal = engine.synthesise({.text = kSentence, .voice = "en-us", .rate = 1}).seconds();
  double fast = engine.synthesise({.text = kSentence, .voice = "en-us", .rate = 2}).seconds();
  // Doubling the rate need not halve the length exactly; a 2.0 second line only has to drop below
  // 1.5.
  EXPECT_LT(fast, normal * 0.75);
}

TEST(EspeakSpeechEngine, UnknownVoiceFallsBackToTheDefaultWithOneLogLine) {
  ScopedLogCapture capture;
  EspeakSpeechEngine engine;
  SpeechSamples first = engine.synthesise({.text = kSentence, .voice = kGameVoice});
  SpeechSamples second = engine.synthesise({.text = "Go towards hit point", .voice = kGameVoice});
  EXPECT_FALSE(first.samples.empty());
  EXPECT_FALSE(second.samples.empty());
  EXPECT_EQ(capture.count("no voice named 'Microsoft Zira Desktop'; speaking with en-us"), 1);
}

TEST(EspeakSpeechEngine, KnownVoiceLogsNothing) {
  ScopedLogCapture capture;
  EspeakSpeechEngine engine;
  EXPECT_FALSE(engine.synthesise({.text = kSentence, .voice = "en-us"}).samples.empty());
  EXPECT_TRUE(capture.sink().lines.empty());
}

TEST(EspeakSpeechEngine, WorkerHandsFinishedLinesToTheAudioBackendInOrder) {
  ScopedLogCapture capture;
  EspeakSpeechEngine engine;
  NullAudioBackend audio;
  engine.speak({.text = "Congratulations you have done your work.", .voice = kGameVoice}, 1.0);
  engine.speak({.text = "Hi", .voice = kGameVoice}, 1.0);
  engine.speak({.text = "", .voice = kGameVoice}, 1.0);  // nothing to say, nothing delivered
  // Without this wait, deliver could run before the worker has finished both lines and hand over
  // fewer.
  engine.waitIdle();
  engine.deliver(audio, 2.0);
  auto speech = audio.eventsOf(AudioEvent::Kind::Speech);
  ASSERT_EQ(speech.size(), 2u);
  EXPECT_GT(speech[0].seconds, speech[1].seconds);  // the long line came first
  // The event carries the time given to deliver, not the 1.0 given to speak.
  EXPECT_DOUBLE_EQ(speech[0].time, 2.0);
  EXPECT_EQ(capture.count("no voice named"), 1);
  engine.deliver(audio, 3.0);  // already delivered: nothing more
  EXPECT_EQ(audio.eventsOf(AudioEvent::Kind::Speech).size(), 2u);
}

}  // namespace
}  // namespace tp
