// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <random>

#include <glm/glm.hpp>

namespace tp {

/// The engine's seeded random source; every run with one seed draws the same.
class RandomSource {
 public:
  explicit RandomSource(std::uint32_t seed = 1) : engine_(seed) {}
  void seed(std::uint32_t s) { engine_.seed(s); }
  /// An integer in [min, max); min when the range is empty.
  int range(int min, int maxExclusive);
  /// A float in [min, max], both ends included.
  float range(float min, float max);
  /// A point inside the sphere of radius 1.
  glm::vec3 insideUnitSphere();
  /// A float in [0, 1].
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937 engine_;
};

/// Static access to the current engine's random source, for game code.
class Random {
 public:
  static int range(int min, int maxExclusive);
  static float range(float min, float max);
  static glm::vec3 insideUnitSphere();
  static float value();
  static void initState(std::uint32_t seed);
};

}  // namespace tp
