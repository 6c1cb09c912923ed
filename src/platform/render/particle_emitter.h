// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tp {

/// What an emitter sends out. Defaults line up with what a scene file may leave out.
struct EmissionSettings {
  float duration = 5;        // seconds of one emission cycle
  bool looping = true;       // start a new cycle when one ends
  float rate = 10;           // particles per second while emitting
  int burst = 0;             // particles sent at once when a cycle starts
  float lifetime = 5;        // seconds each particle lives
  float speed = 5;           // start speed, world units per second
  float size = 1;            // world units
  glm::vec4 color{1};        // start colour; alpha fades to 0 over the life when fadeOut
  bool fadeOut = true;
  float spreadDegrees = 25;  // half angle of the cone around `direction`
  glm::vec3 direction{0, 1, 0};  // local to the emitter
  float gravity = 0;         // downwards acceleration, world units per second squared
  int maxParticles = 1000;
};

struct Particle {
  glm::vec3 position;
  glm::vec3 velocity;
  float age;
  float lifetime;
  float size;
  glm::vec4 color;
};

/// A particle effect's simulation, free of any scene or renderer.
///
/// play() starts a cycle (the burst at once, then `rate` per second); playing
/// an effect that is already playing changes nothing. A cycle lasts `duration`;
/// a non-looping effect then stops emitting. stop() stops emitting at once;
/// live particles finish their lives either way. isPlaying() is true from
/// play() until stop(), or until a finished non-looping effect's last particle
/// has died. Particles live in world space: moving the emitter leaves them behind.
class ParticleEmitter {
 public:
  explicit ParticleEmitter(std::uint32_t seed = 1) : random_(seed) {}

  EmissionSettings settings;

  void play();
  void stop();
  /// Removes every live particle (emission goes on if playing).
  void clear() { particles_.clear(); }
  bool isPlaying() const { return playing_ || (finished_ && !particles_.empty()); }
  bool isEmitting() const { return playing_; }

  /// Advances `dt` seconds with the emitter at `position`, turned by `rotation`.
  void advance(float dt, glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0));

  const std::vector<Particle>& particles() const { return particles_; }
  /// Particles sent out since creation (for tests and statistics).
  long long emittedCount() const { return emitted_; }

 private:
  void emit(int count, glm::vec3 position, glm::quat rotation);
  glm::vec3 randomDirection(glm::quat rotation);

  std::minstd_rand random_;
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool finished_ = false;  // a non-looping cycle ended by itself
  bool burstPending_ = false;
  float cycleTime_ = 0;
  float owed_ = 0;  // fractional particles carried to the next advance
  long long emitted_ = 0;
};

}  // namespace tp
