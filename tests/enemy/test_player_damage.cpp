// SPDX-License-Identifier: MIT
// The player's staged death, the ragdoll fall and the game over.
#include "enemy/rag_doll.h"
#include "enemy_scene.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "platform/physics/ragdoll_rig.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

namespace enemytest {
namespace {

// Compared word for word with the last text handed to the speech service when the view cuts to the
// death camera.
constexpr const char* kLine = "How dare you come in my house?";

// Calls PlayerDamage directly, without an enemy's attack, so the moment each sequence starts is
// known to the frame.
class PlayerDeath : public EnemyTest {
 protected:
  PlayerDamage& damage() { return component<PlayerDamage>("PlayerDamage"); }
  // Each comparison adds 0 or 1. The count shows whether the level was failed exactly once,
  // however many other events were recorded.
  int failedCalls() {
    int n = 0;
    for (auto& e : analyticsEvents()) n += e == "Levelfailed2";
    return n;
  }
};

TEST_F(PlayerDeath, StagesTheDeathAndFailsTheLevelOneFrameAndFourAndAHalfSecondsLater) {
  start();
  damage().dead();
  EXPECT_TRUE(damage().isTrue);
  // The frame on which each step of the sequence is first seen.
  int hitAt = -1, fallAt = -1, cutAt = -1, failedAt = -1;
  auto& canvasAudio = *object("Canvas").getComponent<tp::AudioSource>();
  for (int f = 1; f <= 6 * 60 && failedAt < 0; ++f) {
    frame();
    // The whole list of one-shots is compared, so a second sound on the same frame would keep this
    // step from being noted.
    if (hitAt < 0 && oneShots(object("PlayerDamage")) == std::vector<std::string>{"hit"}) hitAt = f;
    if (fallAt < 0 && !object("Overlay").activeSelf()) {
      fallAt = f;
      EXPECT_TRUE(hero().getComponent<tp::Animator>()->getBool("fall"));
      EXPECT_TRUE(object("Fade").activeSelf());
      EXPECT_TRUE(hero().activeSelf());
    }
    if (cutAt < 0 && object("PlayerDamage/DeathView").activeSelf()) {
      cutAt = f;
      EXPECT_TRUE(object("PlayerDamage/DeathCamera").activeSelf());
      EXPECT_FALSE(object("PlayerCamera").activeSelf());
      EXPECT_FALSE(hero().activeSelf());
      EXPECT_FALSE(object("Fade").activeSelf());
      ASSERT_FALSE(speech->spoken().empty());
      EXPECT_EQ(speech->spoken().back().request.text, kLine);
    }
    if (!canvasAudio.enabled()) failedAt = f;  // ActivityFailed silences the canvas first
  }
  EXPECT_EQ(damage().audiosource.get(), object("PlayerDamage").getComponent<tp::AudioSource>());
  EXPECT_EQ(hitAt, 1);
  // At 60 frames a second the steps come 0.5, 1.5 and 4.5 s after the hit on frame 1, at about
  // frames 31, 91 and 271. One frame either way allows for rounding in the summed frame times.
  EXPECT_NEAR(fallAt, 1 + 30, 1);
  EXPECT_NEAR(cutAt, 1 + 90, 1);
  EXPECT_NEAR(failedAt, 1 + 270, 1);
  EXPECT_FALSE(object("LosePanel").activeSelf());
  frame();
  EXPECT_TRUE(object("LosePanel").activeSelf()) << "ActivityFailed(0) shows the panel on the next frame";
  EXPECT_EQ(failedCalls(), 1);
  EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(PlayerDeath, HappensOncePerSceneHoweverOftenItIsStarted) {
  start();
  damage().dead();
  // The sequence can also be started by name without going through dead(), so the death has to
  // stay single by that route as well.
  damage().startSequence(std::string_view("playerDie"));  // as the attack does, the same frame
  run(1);
  damage().dead();
  run(5);
  EXPECT_EQ(oneShots(object("PlayerDamage")), std::vector<std::string>{"hit"});
  EXPECT_EQ(failedCalls(), 1);
  // With time running at its normal rate a second death could play through to its end within the 6
  // s below. A count that stays at 1 therefore means that none was begun.
  tp::Time::setTimeScale(1);
  damage().dead();
  run(6);
  EXPECT_EQ(failedCalls(), 1);
}

TEST_F(PlayerDeath, GameOverFreezesScaledTimeTwoSecondsAfterTheCall) {
  start();
  // GameOver() is called without dead() before it, so the source is assigned here by hand.
  damage().audiosource = object("PlayerDamage").getComponent<tp::AudioSource>();
  damage().GameOver();
  // The sound is pinned between 0.95 and 1.05 s after the call and the freeze between 1.95 and
  // 2.05 s.
  run(0.95);
  EXPECT_TRUE(oneShots(object("PlayerDamage")).empty());
  run(0.1);
  EXPECT_EQ(oneShots(object("PlayerDamage")), std::vector<std::string>{"hurt"});
  run(0.9);
  EXPECT_EQ(tp::Time::timeScale(), 1);
  run(0.1);
  EXPECT_EQ(tp::Time::timeScale(), 0);
}

TEST_F(PlayerDeath, ZombieAttackPlaysTheHitOnTheGivenSource) {
  start();
  damage().audiosource = object("PlayerDamage").getComponent<tp::AudioSource>();
  damage().ZombieAttack();
  EXPECT_EQ(oneShots(object("PlayerDamage")), std::vector<std::string>{"hit"});
}

TEST_F(PlayerDeath, TheRagdollFallsOncePushedForwardAndLaterCallsOnlyTurnIt) {
  start();
  damage().PlayerDieThroughZombie();
  tp::GameObject& ragdoll = object("Ragdoll");
  EXPECT_TRUE(ragdoll.activeSelf());
  EXPECT_FALSE(hero().activeSelf());
  EXPECT_LT(glm::distance(ragdoll.node().position(), object("FallPose").node().position()), 1e-4f);
  EXPECT_GT(std::abs(glm::dot(ragdoll.node().rotation(), object("FallPose").node().rotation())), 0.9999f);
  auto& body = *ragdoll.getComponent<tp::Rigidbody>();
  engine.step(tp::Time::fixedDeltaTime());
  // Force mode: 300 N for one step on 60 kg.
  EXPECT_NEAR(body.velocity().z, 300 * tp::Time::fixedDeltaTime() / 60, 1e-3);
  run(0.5);
  const float before = body.velocity().z;
  damage().PlayerDieThroughZombie();
  const glm::vec3 up = object("PlayerDamage").node().position() + glm::vec3(0, 1, 0);
  // The second call turns the ragdoll towards a point one unit above PlayerDamage. The speed from
  // before the call is kept to show that the turn comes without a push.
  const glm::vec3 facing = glm::normalize(up - ragdoll.node().position());
  EXPECT_GT(glm::dot(ragdoll.node().forward(), facing), 0.999f);
  engine.step(tp::Time::fixedDeltaTime());
  EXPECT_NEAR(body.velocity().z, before, 0.02f) << "no second push";
}

TEST_F(PlayerDeath, TheRagdollGoesLimpOnceItsDrawnDelayHasPassed) {
  start();
  // Held up in the air, so that only the limp bones can fall.
  object("Ragdoll").getComponent<tp::Rigidbody>()->setIsKinematic(true);
  object("Ragdoll").setActive(true);
  frame();
  auto& doll = component<RagDoll>("Ragdoll");
  EXPECT_GE(doll.time, 1);
  EXPECT_LE(doll.time, 4);
  // The drawn delay lies between 1 and 4, so it is replaced by a fixed one to give the loop below
  // a known end.
  doll.time = 4;
  auto& animator = *object("Ragdoll").getComponent<tp::Animator>();
  auto& rig = *object("Ragdoll").getComponent<tp::RagdollRig>();
  EXPECT_EQ(rig.boneCount(), 2);
  // The condition looks one frame ahead: the loop stops when the next frame would take the counter
  // past 4, and until then the animator has to stay on.
  while (doll.counter + flowtest::kFrame <= 4) {
    frame();
    ASSERT_TRUE(animator.enabled()) << "at " << doll.counter;
  }
  frame();  // more than 4 s have passed
  EXPECT_GT(doll.counter, 4);
  EXPECT_FALSE(animator.enabled());
  const float armsBefore = object("Ragdoll/Model/Arms").node().position().y;
  run(1.5);
  EXPECT_TRUE(rig.limp());
  EXPECT_GT(armsBefore, 3);
  EXPECT_LT(object("Ragdoll/Model/Arms").node().position().y, 1) << "the arms fell to the floor";
  // The arms must come to rest on the floor and not sink through it.
  EXPECT_GT(object("Ragdoll/Model/Arms").node().position().y, 0);
  animator.setEnabled(true);
  frame();
  EXPECT_FALSE(animator.enabled()) << "switched off again every frame";
}

}  // namespace
}  // namespace enemytest
