// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/render/particle_system.h"
#include "platform/reflect/registry.h"
#include "platform/render/render_world.h"
#include "render_fixture.h"

namespace tp::test {
namespace {

/// Advances `seconds` in steps of `dt` and returns the live particle count.
int run(ParticleEmitter& e, double seconds, double dt) {
  // Adding 0.5 rounds to the nearest whole number of steps instead of cutting down. In doubles 0.6
  // / 0.1 comes out just below 6, so a plain cast would run 5 steps and lose the last one.
  int steps = static_cast<int>(seconds / dt + 0.5);
  for (int i = 0; i < steps; ++i) e.advance(static_cast<float>(dt), {0, 0, 0});
  return static_cast<int>(e.particles().size());
}

// One row of the table: the settings, then the run length and step, then the two expected counts.
// `alive` and `emitted` part ways once the run is longer than the lifetime.
struct EmissionCase {
  float rate;
  int burst;
  float lifetime;
  double seconds;
  double dt;
  int alive;
  long long emitted;
};

class Emission : public ::testing::TestWithParam<EmissionCase> {};

TEST_P(Emission, CountsFollowRateBurstAndLifetime) {
  const EmissionCase& c = GetParam();
  ParticleEmitter e;
  e.settings.rate = c.rate;
  e.settings.burst = c.burst;
  e.settings.lifetime = c.lifetime;
  // Longer than every run in the table, so no row reaches the end of a cycle, where a looping
  // effect would burst again.
  e.settings.duration = 100;
  e.play();
  EXPECT_EQ(run(e, c.seconds, c.dt), c.alive);
  EXPECT_EQ(e.emittedCount(), c.emitted);
}

// In the fifth row 5 burst particles plus 10 x 2 s give 25, all alive because 2 s is less than the
// 5 s lifetime. In the last row 10 x 2 s emits 20, but only those born in the last 0.5 s remain,
// 10 x 0.5 = 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, Emission,
    ::testing::Values(EmissionCase{10, 0, 5, 1.0, 0.1, 10, 10},           // rate x time
                      EmissionCase{10, 0, 5, 1.0, 1.0 / 60, 10, 10},      // fractions carry between frames
                      EmissionCase{3, 0, 5, 1.0, 1.0 / 60, 3, 3},
                      EmissionCase{0, 25, 5, 0.5, 0.1, 25, 25},           // a burst at the start only
                      EmissionCase{10, 5, 5, 2.0, 0.1, 25, 25},
                      EmissionCase{10, 0, 0.5, 2.0, 0.1, 5, 20}));        // old ones die: 0.5 s worth stay

TEST(ParticleEmitter, ANonLoopingEffectStopsEmittingAfterItsDurationAndEndsWhenTheLastParticleDies) {
  ParticleEmitter e;
  e.settings.looping = false;
  e.settings.duration = 1;
  e.settings.rate = 10;
  e.settings.lifetime = 0.5f;
  e.play();
  // Emission ends at 1 s with 10 x 1 = 10 particles. The last of them die around 1.5 s, right at
  // the end of this run, so the live count is not checked until the next run has gone well past
  // that point.
  run(e, 1.5, 0.1);
  EXPECT_EQ(e.emittedCount(), 10);
  EXPECT_FALSE(e.isEmitting());
  run(e, 0.6, 0.1);
  EXPECT_EQ(e.particles().size(), 0u);
  EXPECT_FALSE(e.isPlaying());
  e.play();
  EXPECT_TRUE(e.isPlaying()) << "a finished effect plays again";
}

TEST(ParticleEmitter, ALoopingEffectBurstsAtTheStartOfEveryCycle) {
  ParticleEmitter e;
  e.settings.duration = 1;
  // With no steady rate the bursts are the sole source, so the total divides evenly into 4
  // particles per cycle.
  e.settings.rate = 0;
  e.settings.burst = 4;
  e.play();
  run(e, 3.05, 0.1);
  EXPECT_EQ(e.emittedCount(), 4 * 4) << "bursts at 0, 1, 2 and 3 seconds";
}

TEST(ParticleEmitter, StopEndsEmissionButLiveParticlesFinishTheirLives) {
  ParticleEmitter e;
  e.settings.rate = 10;
  e.settings.lifetime = 1;
  e.play();
  run(e, 0.5, 0.1);
  e.stop();
  EXPECT_FALSE(e.isPlaying());
  // 10 per second for 0.5 s gives 5, and none has reached its 1 s lifetime yet.
  EXPECT_EQ(e.particles().size(), 5u);
  // Steps after stop() still age the particles. The emitted count staying at 5 shows that they add
  // none.
  run(e, 0.5, 0.1);
  EXPECT_EQ(e.emittedCount(), 5);
  EXPECT_GT(e.particles().size(), 0u);
  // This brings the time since stop() to 1.1 s, past the 1 s lifetime of even the youngest
  // particle.
  run(e, 0.6, 0.1);
  EXPECT_EQ(e.particles().size(), 0u);
}

TEST(ParticleEmitter, PlayingAPlayingEffectChangesNothingAndTheCapHolds) {
  ParticleEmitter e;
  e.settings.burst = 8;
  e.settings.maxParticles = 20;
  e.settings.rate = 100;
  e.play();
  e.advance(0.05f, {});
  // A second play() in the middle of a run must not restart it. The two steps cover 0.1 s, so the
  // rate adds 100 x 0.1 = 10 to the one burst of 8; a restart would bring the total to 26.
  e.play();
  e.advance(0.05f, {});
  EXPECT_EQ(e.emittedCount(), 8 + 10) << "no second burst";
  // Another second at this rate would bring 100 more particles, so the live count runs into
  // maxParticles and must stop exactly there.
  run(e, 1, 0.1);
  EXPECT_EQ(e.particles().size(), 20u);
}

TEST(ParticleEmitter, ParticlesLeaveTheEmitterInsideTheConeAtTheStartSpeed) {
  ParticleEmitter e(7);
  e.settings.burst = 200;
  e.settings.rate = 0;
  e.settings.speed = 2;
  e.settings.spreadDegrees = 10;
  e.settings.direction = {0, 0, 1};
  e.play();
  // The emitter is turned 90 degrees about Y: local +Z becomes world +X.
  e.advance(0.0f, {1, 2, 3}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  ASSERT_EQ(e.particles().size(), 200u);
  for (const Particle& p : e.particles()) {
    // Exact equality works because the step was 0 s long: the burst is emitted, but no particle
    // has moved from the emitter's position yet.
    EXPECT_EQ(p.position, glm::vec3(1, 2, 3));
    EXPECT_NEAR(glm::length(p.velocity), 2, 1e-4);
    // For a unit vector, x is the cosine of its angle to world +X. Being within 10 degrees
    // therefore means x is at least about 0.985, less a little for rounding.
    EXPECT_GT(glm::normalize(p.velocity).x, std::cos(glm::radians(10.0f)) - 1e-4);
  }
}

using ParticleEffects = RenderTest;

TEST_F(ParticleEffects, PlayOnAwakeEmitsInTheAdvanceStepAndBillboardsFadeOut) {
  auto& effect = GameObject::create("Sparks").addComponent<ParticleSystem>();
  // The effect is already playing when these are set, because the component was added to an active
  // object. No frame has run yet, so they still apply to the first particle.
  effect.settings.rate = 30;
  effect.settings.lifetime = 2;
  EXPECT_TRUE(effect.isPlaying());
  engine.runFrames(30);  // half a second at 60 frames per second
  EXPECT_EQ(effect.particleCount(), 15);

  FrameScene frame;
  engine.system<RenderWorld>().collect({}, frame);
  ASSERT_EQ(frame.billboards.size(), 15u);
  // Both start at the opposite end of the alpha range, so the first billboard replaces them
  // whatever its value.
  float oldest = 1, youngest = 0;
  for (const Billboard& b : frame.billboards) {
    oldest = std::min(oldest, b.color.a);
    youngest = std::max(youngest, b.color.a);
  }
  EXPECT_LT(oldest, youngest);
  // The oldest particle has lived about 0.5 s of its 2 s. An even fade would leave it near 0.75,
  // so 0.7 leaves some room.
  EXPECT_GT(oldest, 0.7f);
}

TEST_F(ParticleEffects, APausedGameFreezesParticlesUnlessTheyUseUnscaledTime) {
  auto& scaled = GameObject::create("Scaled").addComponent<ParticleSystem>();
  auto& unscaled = GameObject::create("Unscaled").addComponent<ParticleSystem>();
  unscaled.useUnscaledTime = true;
  // Frames still run at scale 0, but scaled time stands still, so just the effect on unscaled time
  // moves on.
  engine.clock().timeScale = 0;
  engine.runFrames(60);
  EXPECT_EQ(scaled.particleCount(), 0);
  EXPECT_EQ(unscaled.particleCount(), 10);
}

TEST_F(ParticleEffects, DeactivatingStopsAndClearsAndReactivatingPlaysAgain) {
  auto& effect = GameObject::create("Smoke").addComponent<ParticleSystem>();
  engine.runFrames(60);
  EXPECT_EQ(effect.particleCount(), 10);
  // Deactivating differs from stop(): the live particles go at once instead of living out their
  // time.
  effect.gameObject().setActive(false);
  EXPECT_FALSE(effect.isPlaying());
  EXPECT_EQ(effect.particleCount(), 0);
  engine.runFrames(10);
  EXPECT_EQ(effect.particleCount(), 0);
  effect.gameObject().setActive(true);
  EXPECT_TRUE(effect.isPlaying());
}

TEST_F(ParticleEffects, WithoutPlayOnAwakeOnlyPlayStartsTheEffect) {
  auto& go = GameObject::create("Burst");
  // The object is made inactive before the component is added. On an active object the effect
  // would start playing at once, before playOnAwake could be turned off.
  go.setActive(false);
  auto& effect = go.addComponent<ParticleSystem>();
  effect.playOnAwake = false;
  effect.settings.burst = 12;
  effect.settings.rate = 0;
  go.setActive(true);
  engine.runFrames(5);
  EXPECT_EQ(effect.particleCount(), 0);
  // Play is called by its name through the registry, with an empty value as argument, so this also
  // checks that the method is registered.
  Registry::invoke(effect, "Play", Value{});
  engine.runFrames(1);
  EXPECT_EQ(effect.particleCount(), 12);
}

}  // namespace
}  // namespace tp::test
