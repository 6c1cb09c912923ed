// SPDX-License-Identifier: MIT
#include "platform/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace tp {

// Simulates particles in world space. play arms a cycle and its burst; advance then ages, moves
// and expires the live particles before it emits new ones, first the burst and then the steady
// rate. Every particle goes through emit, which caps the total and asks randomDirection for a
// heading. The random state carries on from one particle to the next, so results depend on the
// order of calls.
void ParticleEmitter::play() {
  if (playing_) return;
  playing_ = true;
  finished_ = false;
  burstPending_ = true;
  cycleTime_ = 0;
  owed_ = 0;
}

void ParticleEmitter::stop() {
  playing_ = false;
  finished_ = false;
  burstPending_ = false;
}

void ParticleEmitter::advance(float dt, glm::vec3 position, glm::quat rotation) {
  if (dt < 0) dt = 0;
  // Age and move the live particles first, so new ones start this frame at age 0.
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity changes before position, so this step's gravity already affects this step's
    // movement.
    p.velocity.y -= settings.gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!playing_) return;
  if (burstPending_) {
    burstPending_ = false;
    emit(settings.burst, position, rotation);
  }
  float duration = std::max(settings.duration, 1e-3f);
  float emitTime = dt;
  cycleTime_ += dt;
  if (cycleTime_ >= duration) {
    if (settings.looping) {
      // The remainder keeps the cycle in phase; a step spanning several cycles still sends one
      // burst here.
      cycleTime_ = std::fmod(cycleTime_, duration);
      emit(settings.burst, position, rotation);
    } else {
      // Counts just the part of the step inside the cycle: with duration 5, a step of 0.3 from 4.9
      // reaches 5.2, overshoots by 0.2 and emits for 0.1 seconds.
      emitTime = std::max(0.0f, dt - (cycleTime_ - duration));
      playing_ = false;
      finished_ = true;
    }
  }
  owed_ += std::max(settings.rate, 0.0f) * emitTime;
  // The small bias lets a sum such as 0.99995 count as 1; the clamp below then stops the carry
  // from going negative.
  int count = static_cast<int>(std::floor(owed_ + 1e-4f));
  owed_ = std::max(0.0f, owed_ - count);
  emit(count, position, rotation);
}

void ParticleEmitter::emit(int count, glm::vec3 position, glm::quat rotation) {
  int room = std::max(0, settings.maxParticles - static_cast<int>(particles_.size()));
  count = std::min(count, room);
  for (int i = 0; i < count; ++i) {
    particles_.push_back({position, randomDirection(rotation) * settings.speed, 0, std::max(settings.lifetime, 0.0f),
                          settings.size, settings.color});
    ++emitted_;
  }
}

glm::vec3 ParticleEmitter::randomDirection(glm::quat rotation) {
  std::uniform_real_distribution<float> unit(0, 1);
  glm::vec3 axis = glm::length(settings.direction) > 0 ? glm::normalize(settings.direction) : glm::vec3(0, 1, 0);
  // Uniform over the spherical cap of the spread angle.
  float cosMax = std::cos(glm::radians(std::clamp(settings.spreadDegrees, 0.0f, 180.0f)));
  // Equal steps in the cosine cover equal areas of the sphere. A spread of 90 degrees gives cosMax
  // 0, so a draw of 0.5 gives cosine 0.5, or 60 degrees off the axis.
  float cosTheta = 1 - unit(random_) * (1 - cosMax);
  float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
  float phi = glm::two_pi<float>() * unit(random_);
  // The helper must not be nearly parallel to the axis, or the cross product would be too short to
  // normalise.
  glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  glm::vec3 u = glm::normalize(glm::cross(axis, helper));
  glm::vec3 v = glm::cross(axis, u);
  glm::vec3 local = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
  return rotation * local;
}

}  // namespace tp
