// SPDX-License-Identifier: MIT
#include "enemy/enemy_footsteps.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "flow/require.h"
#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "platform/reflect/registry.h"

// Turns the owner's movement between frames into a source volume: update compares the position
// with the one kept in last_, derives a horizontal speed and lets loudness scale the result by the
// player's distance. onEnable forgets the old position so that a jump made while disabled does not
// count as a step, and onDisable silences the source.
float EnemyFootsteps::loudness(float distance) const {
  if (distance <= nearDistance) return 1;
  if (distance >= farDistance) return 0;
  // With the defaults 2 and 14, a distance of 8 gives (14 - 8) / 12 = 0.5. Equal distances never
  // reach this division.
  return (farDistance - distance) / (farDistance - nearDistance);
}

void EnemyFootsteps::onEnable() { moved_ = false; }

void EnemyFootsteps::onDisable() {
  if (source && source->isPlaying()) source->stop();
}

void EnemyFootsteps::update() {
  tp::AudioSource& s = requireField(source, "source");
  const double dt = tp::Time::deltaTime();
  if (dt <= 0) {  // the game is frozen: so is he
    if (s.isPlaying()) s.stop();
    return;
  }
  const glm::vec3 at = node().position();
  glm::vec3 step = at - last_;
  step.y = 0;
  const bool walking = moved_ && glm::length(step) / static_cast<float>(dt) >= minSpeed;
  last_ = at;
  moved_ = true;
  const float volume = walking ? loudness(glm::distance(requireField(player, "player").node().position(), at)) : 0;
  if (volume <= 0) {
    if (s.isPlaying()) s.stop();
    return;
  }
  s.setVolume(volume);
  if (!s.isPlaying()) s.play();
}

void EnemyFootsteps::bind(tp::Binder<EnemyFootsteps>& b) {
  b.field("source", &EnemyFootsteps::source)
      .field("player", &EnemyFootsteps::player)
      .field("nearDistance", &EnemyFootsteps::nearDistance)
      .field("farDistance", &EnemyFootsteps::farDistance)
      .field("minSpeed", &EnemyFootsteps::minSpeed);
}

TP_REGISTER_COMPONENT(EnemyFootsteps);
