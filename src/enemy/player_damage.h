// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class AudioSource;
class Camera;
}  // namespace tp

/// Stages the player's death when the enemy catches them: the hit sound, the
/// fall, a cut to the death camera, the owner's line typed and spoken, and
/// GameManager.ActivityFailed(0) one frame and 4.5 seconds after the start.
/// The death happens once per scene (`isTrue`); later starts end at once.
/// Also a ragdoll fall (`PlayerDieThroughZombie`, once per scene) and a game
/// over that freezes scaled time (`GameOver`).
///
/// Before the first frame: registers as `instance` (the newest wins) and
/// copies `player` from GameManager.instance. The death view is the last
/// child of this component's object, which also carries the audio source.
///
/// Named sequences: "playerDie", "playerDead", "wait".
class PlayerDamage : public tp::Component {
 public:
  static tp::Ref<PlayerDamage> instance;

  tp::Ref<tp::GameObject> ragDoll;
  tp::Ref<tp::GameObject> player;
  bool Die = false;
  tp::Ref<tp::GameObject> PlayerPosition;
  tp::Ref<tp::AudioSource> audiosource;
  tp::AudioClip hit;
  tp::AudioClip hurtSound;
  tp::Ref<tp::GameObject> damageImages;
  std::vector<tp::AudioClip> damageSounds;
  tp::Ref<tp::GameObject> PlayerCamera;
  tp::Ref<tp::Camera> otherCame;
  bool isTrue = false;

  /// Starts the death sequence.
  void dead();
  /// Turns the ragdoll to look 1 unit above this object, then the fall.
  void PlayerDieThroughZombie();
  /// Plays `hit` once.
  void ZombieAttack();
  /// Plays `hurtSound` after 1 s and freezes scaled time 1 s later.
  void GameOver();

  void start() override;
  static void bind(tp::Binder<PlayerDamage>& b);

 private:
  tp::Sequence playerDie();
  tp::Sequence playerDead();
  tp::Sequence wait();

  bool ragDollActive = true;
};
