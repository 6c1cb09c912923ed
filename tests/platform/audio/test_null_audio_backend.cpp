// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/audio/null_audio_backend.h"
#include "platform/core/log.h"

namespace tp {
namespace {

using Kind = AudioEvent::Kind;

// The shipped clips: hit.wav lasts 0.3 s, music_loop.wav 4 s.
constexpr double kHitSeconds = 0.3;

// Each call on the backend adds one event in call order, so the index into events() tells which
// call it came from. eventsOf filters by kind and source together: source 7 has one one-shot, and
// source 8, which was never used, has none.
TEST(NullAudioBackend, RecordsPlayOneShotAndStopWithTheirTimes) {
  NullAudioBackend audio;
  audio.play(7, "music_loop", 0.8f, true, 1.0);
  audio.playOneShot(7, "hit", 0.5f, 2.0);
  audio.setVolume(7, 0.25f, 2.5);
  audio.stop(7, 3.0);

  const auto& e = audio.events();
  // An ASSERT, because the indexing below would read past the end of a shorter list.
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].kind, Kind::Play);
  EXPECT_EQ(e[0].source, 7u);
  EXPECT_EQ(e[0].clip, "music_loop");
  EXPECT_FLOAT_EQ(e[0].volume, 0.8f);
  EXPECT_TRUE(e[0].loop);
  EXPECT_TRUE(e[0].audible);
  EXPECT_DOUBLE_EQ(e[0].time, 1.0);
  EXPECT_EQ(e[1].kind, Kind::OneShot);
  EXPECT_EQ(e[1].clip, "hit");
  EXPECT_FLOAT_EQ(e[1].volume, 0.5f);
  EXPECT_NEAR(e[1].seconds, kHitSeconds, 0.001);
  EXPECT_DOUBLE_EQ(e[1].time, 2.0);
  EXPECT_EQ(e[2].kind, Kind::Volume);
  EXPECT_FLOAT_EQ(e[2].volume, 0.25f);
  EXPECT_EQ(e[3].kind, Kind::Stop);
  EXPECT_DOUBLE_EQ(e[3].time, 3.0);
  EXPECT_EQ(audio.eventsOf(Kind::OneShot, 7).size(), 1u);
  EXPECT_TRUE(audio.eventsOf(Kind::OneShot, 8).empty());
}

// Time is a parameter rather than a clock, so 100 s pass at once. The 4 s clip would be long over
// by then if the loop flag were ignored.
TEST(NullAudioBackend, LoopedClipPlaysUntilStopped) {
  NullAudioBackend audio;
  audio.play(1, "music_loop", 1, true, 0.0);
  EXPECT_TRUE(audio.isPlaying(1, 100.0));
  audio.stop(1, 100.0);
  EXPECT_FALSE(audio.isPlaying(1, 100.0));
}

// The clip ends at 10.0 + 0.3, so the two queries at 10.29 and 10.31 bracket its end.
TEST(NullAudioBackend, ClipThatDoesNotLoopEndsAfterItsLength) {
  NullAudioBackend audio;
  audio.play(1, "hit", 1, false, 10.0);
  EXPECT_TRUE(audio.isPlaying(1, 10.0 + kHitSeconds - 0.01));
  EXPECT_FALSE(audio.isPlaying(1, 10.0 + kHitSeconds + 0.01));
}

TEST(NullAudioBackend, PlayReplacesTheSourcesClipAndOneShotsDoNotCountAsPlaying) {
  NullAudioBackend audio;
  audio.play(1, "music_loop", 1, true, 0.0);
  audio.play(1, "hit", 1, false, 1.0);  // the looping music is gone
  // "hit" ran from 1.0 to 1.3. Had the looping music survived the second play, the source would
  // still be playing here.
  EXPECT_FALSE(audio.isPlaying(1, 2.0));
  // The clip lasts 4 s, so at 0.1 s its length cannot be the reason for the false below.
  audio.playOneShot(2, "music_loop", 1, 0.0);
  EXPECT_FALSE(audio.isPlaying(2, 0.1));
  EXPECT_FALSE(audio.isPlaying(3, 0.1));  // never told anything
}

TEST(NullAudioBackend, ListenerVolumeIsClampedToZeroToOneAndRecorded) {
  struct Case {
    float given, kept;
  } cases[] = {{0.5f, 0.5f}, {0, 0}, {-1, 0}, {2, 1}, {1, 1}};
  NullAudioBackend audio;
  EXPECT_FLOAT_EQ(audio.listenerVolume(), 1.0f);
  double t = 0;
  for (const auto& c : cases) {
    audio.setListenerVolume(c.given, t += 1);
    EXPECT_FLOAT_EQ(audio.listenerVolume(), c.kept) << c.given;
    // The event holds the clamped volume, not the requested one: 2 is recorded as 1 and -1 as 0.
    EXPECT_FLOAT_EQ(audio.events().back().volume, c.kept);
    EXPECT_EQ(audio.events().back().kind, Kind::Listener);
  }
}

TEST(NullAudioBackend, MissingClipLogsOnceAndStaysSilent) {
  ScopedLogCapture capture;
  NullAudioBackend audio;
  // Three plays and a one-shot ask for the same name and give one line in total, so both calls
  // share the memory of what was reported.
  for (int i = 0; i < 3; ++i) audio.play(1, "no_such_clip", 1, true, i);
  audio.playOneShot(1, "no_such_clip", 1, 4.0);
  EXPECT_EQ(capture.count("missing clip 'no_such_clip'"), 1);
  EXPECT_FALSE(audio.isPlaying(1, 4.0));
  for (const auto& e : audio.events()) EXPECT_FALSE(e.audible);
}

// Two different names are refused, which gives two log lines, one for each.
TEST(NullAudioBackend, PathLikeClipNamesAreRefusedAndSilent) {
  ScopedLogCapture capture;
  NullAudioBackend audio;
  audio.play(1, "../audio/hit", 1, true, 0.0);
  audio.play(2, "a/b", 1, true, 0.0);
  EXPECT_FALSE(audio.isPlaying(1, 0.0));
  EXPECT_FALSE(audio.isPlaying(2, 0.0));
  EXPECT_EQ(capture.count("refused clip name"), 2);
}

TEST(NullAudioBackend, SpeechLinesQueueOneAfterAnother) {
  NullAudioBackend audio;
  SpeechSamples second, half;
  // kSampleRate samples last one second, so the two lines last 1 s and 0.5 s.
  second.samples.resize(SpeechSamples::kSampleRate);
  half.samples.resize(SpeechSamples::kSampleRate / 2);
  audio.queueSpeech(second, 0.0);
  audio.queueSpeech(half, 0.2);  // waits for the first line: ends at 1.5
  // 1.45 and 1.55 bracket the end at 1.5. If the lines overlapped, the second would end at 0.7 and
  // nobody would speak at 1.45.
  EXPECT_TRUE(audio.isSpeaking(1.45));
  EXPECT_FALSE(audio.isSpeaking(1.55));
  auto speech = audio.eventsOf(Kind::Speech);
  ASSERT_EQ(speech.size(), 2u);
  // The event gives the line's own length, without the 0.8 s it waited.
  EXPECT_DOUBLE_EQ(speech[1].seconds, 0.5);
}

}  // namespace
}  // namespace tp
