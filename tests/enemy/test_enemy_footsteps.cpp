// SPDX-License-Identifier: MIT
// The owner's footsteps: heard while he walks, louder the nearer the player,
// silent when he stands or is far away.
#include <gtest/gtest.h>

#include "enemy/enemy_footsteps.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/scene_loader.h"
#include "support/strict_loads.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Walk {
  const char* name;
  float distance;  // from the player, m
  float speed;     // m/s
  bool heard;
  // Compared only in rows that are heard; in the silent ones it is a filler.
  float volume;    // when heard
};
void PrintTo(const Walk& w, std::ostream* os) { *os << w.name; }

class EnemyFootstepsTest : public ::testing::TestWithParam<Walk> {
 protected:
  // Members are built in the order they are declared: the strict load check first, then the
  // engine, and the null audio backend is chosen once the engine exists.
  tp::test::StrictLoads strict;
  tp::Engine engine;
  tp::NullAudioBackend& audio = tp::audio::useNullBackend();

  void load() {
    // playOnAwake is off, so a playing source was started by the component. A distance of 8 m lies
    // midway between 2 and 14, where the table expects half the volume; 1 m is inside the near
    // distance and 20 m beyond the far one.
    engine.replaceActiveScene(tp::SceneLoader::parse(tp::Json::parse(R"({"objects": [
      {"id": "player", "name": "Player"},
      {"id": "owner", "name": "Owner", "components": [
        {"type": "AudioSource", "clip": "footsteps", "loop": true, "playOnAwake": false},
        {"type": "EnemyFootsteps", "source": "owner", "player": "player", "nearDistance": 2, "farDistance": 14}]}]})"),
                                                      "test", "Test"));
  }
  tp::GameObject& owner() { return *engine.activeScene().findByPath("Owner"); }
  tp::AudioSource& source() { return *owner().getComponent<tp::AudioSource>(); }
  /// Walks the owner across the player's view at `speed` for `seconds`, `distance` away.
  void walk(float distance, float speed, double seconds) {
    // Half a second makes 30 steps. Every call starts again at z = -1, so the real distance is
    // slightly more than `distance`: with the player at the origin, 8 m begins as about 8.06 m,
    // well within the volume's tolerance.
    for (int i = 0; i < seconds * 60; ++i) {
      owner().node().setPosition({distance, 0, -1 + speed * static_cast<float>(i * kFrame)});
      engine.step(kFrame);
    }
  }
};

TEST_P(EnemyFootstepsTest, SoundsByDistanceWhileWalking) {
  const Walk w = GetParam();
  load();
  walk(w.distance, w.speed, 0.5);
  ASSERT_EQ(source().isPlaying(), w.heard);
  if (w.heard) EXPECT_NEAR(source().volume(), w.volume, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Owner, EnemyFootstepsTest,
                         ::testing::Values(Walk{"WalkingClose", 1, 1.2f, true, 1}, Walk{"WalkingMidway", 8, 1.2f, true, 0.5f},
                                           Walk{"ChasingMidway", 8, 2.6f, true, 0.5f},
                                           Walk{"WalkingFarAway", 20, 1.2f, false, 0},
                                           Walk{"StandingClose", 1, 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyFootstepsTest, StopsWhenHeStopsAndWhenTheGameFreezes) {
  load();
  walk(1, 1.2f, 0.5);
  ASSERT_TRUE(source().isPlaying());
  // The first step puts him back at z = -1 and the others leave him there, so he stands for nearly
  // all of the 0.2 s. The sound has to stop within that time.
  walk(1, 0, 0.2);
  EXPECT_FALSE(source().isPlaying()) << "he stands";
  walk(1, 1.2f, 0.5);
  ASSERT_TRUE(source().isPlaying()) << "he walks on";
  // No step follows before the check, so switching the component off must silence the source by
  // itself and not wait for an update.
  owner().getComponent<EnemyFootsteps>()->setEnabled(false);
  EXPECT_FALSE(source().isPlaying()) << "switched off";
}

}  // namespace
