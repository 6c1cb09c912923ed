// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/audio/null_audio_backend.h"
#include "platform/speech/espeak_speech_engine.h"
#include "platform/speech/recording_speech_engine.h"

namespace tp {
namespace {

// Checks the engine that keeps a list of spoken lines, first alone and then wrapped around a real
// one. In both cases speak stores the request with its time; with an inner engine, waitIdle and
// deliver also lead to a speech event in the audio backend.
TEST(RecordingSpeechEngine, KeepsEveryLineWithVoiceRatePitchVolumeAndTime) {
  RecordingSpeechEngine speech;
  NullAudioBackend audio;
  // The positional values are text, voice, rate, pitch and volume; the time is a separate
  // argument, kept beside the request.
  speech.speak({"Go towards hit point", "Microsoft Zira Desktop", 1, 1, 1}, 2.5);
  speech.speak({"Hi", "en-us", 1.5f, 0.8f, 0.5f}, 3.0);
  speech.waitIdle();
  speech.deliver(audio, 3.0);

  const auto& lines = speech.spoken();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].request.text, "Go towards hit point");
  EXPECT_EQ(lines[0].request.voice, "Microsoft Zira Desktop");
  EXPECT_DOUBLE_EQ(lines[0].time, 2.5);
  EXPECT_EQ(lines[1].request.voice, "en-us");
  EXPECT_FLOAT_EQ(lines[1].request.rate, 1.5f);
  EXPECT_FLOAT_EQ(lines[1].request.pitch, 0.8f);
  EXPECT_FLOAT_EQ(lines[1].request.volume, 0.5f);
  EXPECT_TRUE(audio.events().empty()) << "recording alone synthesises nothing";
}

TEST(RecordingSpeechEngine, WithARealEngineAlsoSynthesises) {
  // The recorder takes ownership of the inner engine, so the test keeps no pointer to it.
  RecordingSpeechEngine speech(std::make_unique<EspeakSpeechEngine>());
  NullAudioBackend audio;
  speech.speak({.text = "Hello", .voice = "en-us"}, 0);
  speech.waitIdle();
  speech.deliver(audio, 0);
  EXPECT_EQ(speech.spoken().size(), 1u);
  ASSERT_EQ(audio.eventsOf(AudioEvent::Kind::Speech).size(), 1u);
  EXPECT_GT(audio.events()[0].seconds, 0.1);
}

}  // namespace
}  // namespace tp
