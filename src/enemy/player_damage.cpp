// SPDX-License-Identifier: MIT
#include "enemy/player_damage.h"

#include "flow/game_manager.h"
#include "flow/require.h"
#include "interaction/dialogue_manager.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/singleton.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"

// Plays out the player's death, the ragdoll fall and the game over as timed sequences, each
// started by a short public method. They share a few fields: playerDie() fetches the audio source
// that ZombieAttack() and wait() also play through, and both playerDie() and playerDead() switch
// the player object off. start() has to run before any of them, since it supplies that player.
tp::Ref<PlayerDamage> PlayerDamage::instance;

namespace {

constexpr const char* kOwnersLine = "How dare you come in my house?";
/// The push that topples the ragdoll, along the world forward axis.
constexpr glm::vec3 kRagdollPush{0, 0, 300};

}  // namespace

void PlayerDamage::start() {
  tp::singleton::takeNewest(instance, *this);
  // Replaces any player given through bind(). GameManager chooses its player in awake(), so the
  // choice is already made when this start() copies it.
  player = GameManager::instance->player;
}

void PlayerDamage::dead() { startSequence("playerDie", playerDie()); }

tp::Sequence PlayerDamage::playerDie() {
  // The flag is set before the first wait, so a second start that comes while this one is
  // suspended finds it true and returns.
  if (isTrue) co_return;
  isTrue = true;
  co_await tp::nextFrame();

  audiosource = &requireComponent<tp::AudioSource>(gameObject());
  audiosource->setEnabled(true);
  audiosource->playOneShot(hit, 1);
  co_await tp::wait(0.5);

  GameManager& manager = *GameManager::instance;
  manager.renderTexture->setActive(false);
  requireComponent<tp::Animator>(*player, true).setBool("fall", true);
  manager.fade->setActive(true);
  co_await tp::wait(1);

  // The other camera is switched on before the player's is switched off, so there is no step
  // between them with both off.
  otherCame->gameObject().setActive(true);
  PlayerCamera->setActive(false);
  player->setActive(false);
  // The view is found by position: with three children, index 2 is activated, so a child added
  // after it would take its place. Without children the index would be -1, hence the check.
  if (node().childCount() == 0) throw tp::MissingReference("'" + gameObject().name() + "' has no death view child");
  node().child(node().childCount() - 1).gameObject().setActive(true);
  DialogueManager::instance->ShowObjectives(kOwnersLine);
  // The fade object has been active since before the one-second wait and goes off last, once
  // cameras, player and view have been switched.
  GameManager::instance->fade->setActive(false);
  co_await tp::wait(3);

  GameManager::instance->ActivityFailed(0);
}

void PlayerDamage::PlayerDieThroughZombie() {
  ragDoll->node().lookAt(node().position() + glm::vec3(0, 1, 0));
  startSequence("playerDead", playerDead());
}

tp::Sequence PlayerDamage::playerDead() {
  // Runs on the first call only. The ragdoll is activated and moved to the pose before the push,
  // so it starts to fall from there.
  if (ragDollActive) {
    ragDoll->setActive(true);
    tp::Node& pose = PlayerPosition->node();
    ragDoll->node().setPosition(pose.position());
    ragDoll->node().setRotation(pose.rotation());
    requireComponent<tp::Rigidbody>(*ragDoll).addForce(kRagdollPush, tp::ForceMode::Force);
    ragDollActive = false;
    player->setActive(false);
  }
  co_await tp::wait(1);
  co_await tp::wait(2);
}

void PlayerDamage::ZombieAttack() { audiosource->playOneShot(hit, 1); }

void PlayerDamage::GameOver() { startSequence("wait", wait()); }

// Inside the class a plain wait(1) would find this member, which takes no argument, so the tp::
// prefix is required.
tp::Sequence PlayerDamage::wait() {
  co_await tp::wait(1);
  audiosource->playOneShot(hurtSound, 1);
  co_await tp::wait(1);
  // The freeze comes last because tp::wait counts scaled time: a wait placed after it would not
  // end until something raised the scale again.
  tp::Time::setTimeScale(0);
}

void PlayerDamage::bind(tp::Binder<PlayerDamage>& b) {
  // ragDollActive is not bound, so a new component begins with the ragdoll fall still available,
  // whereas isTrue can be set from outside.
  b.field("ragDoll", &PlayerDamage::ragDoll)
      .field("player", &PlayerDamage::player)
      .field("Die", &PlayerDamage::Die)
      .field("PlayerPosition", &PlayerDamage::PlayerPosition)
      .field("audiosource", &PlayerDamage::audiosource)
      .field("hit", &PlayerDamage::hit)
      .field("hurtSound", &PlayerDamage::hurtSound)
      .field("damageImages", &PlayerDamage::damageImages)
      .field("damageSounds", &PlayerDamage::damageSounds)
      .field("PlayerCamera", &PlayerDamage::PlayerCamera)
      .field("otherCame", &PlayerDamage::otherCame)
      .field("isTrue", &PlayerDamage::isTrue);
  b.op("dead", &PlayerDamage::dead)
      .op("PlayerDieThroughZombie", &PlayerDamage::PlayerDieThroughZombie)
      .op("ZombieAttack", &PlayerDamage::ZombieAttack)
      .op("GameOver", &PlayerDamage::GameOver);
  b.sequence("playerDie", &PlayerDamage::playerDie)
      .sequence("playerDead", &PlayerDamage::playerDead)
      .sequence("wait", &PlayerDamage::wait);
}

TP_REGISTER_COMPONENT(PlayerDamage);
