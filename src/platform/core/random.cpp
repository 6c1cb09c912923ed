// SPDX-License-Identifier: MIT
#include "platform/core/random.h"

#include <cmath>
#include <limits>

#include "platform/core/engine.h"

namespace tp {

// Draws numbers from a seeded engine, and lets the static Random calls reach the current Engine's
// source. Without an Engine they use a separate idle source, so a seed set then does not carry
// over to the Engine's. An empty range returns min without drawing, which leaves the sequence
// where it was.
int RandomSource::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine_);
}

float RandomSource::range(float min, float max) {
  if (max <= min) return min;
  // The distribution leaves out its upper end, so the end moves one float up to let max itself
  // come out; the cap below catches anything beyond.
  float upper = std::nextafter(max, std::numeric_limits<float>::max());
  float v = std::uniform_real_distribution<float>(min, upper)(engine_);
  return v > max ? max : v;
}

glm::vec3 RandomSource::insideUnitSphere() {
  for (;;) {
    glm::vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
    // Points in the cube's corners are drawn again, which keeps the spread even; about 52% pass,
    // so the number of draws varies.
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

namespace {
RandomSource& source() {
  static RandomSource idle;
  return Engine::exists() ? Engine::current().random() : idle;
}
}  // namespace

int Random::range(int min, int maxExclusive) { return source().range(min, maxExclusive); }
float Random::range(float min, float max) { return source().range(min, max); }
glm::vec3 Random::insideUnitSphere() { return source().insideUnitSphere(); }
float Random::value() { return source().value(); }
void Random::initState(std::uint32_t seed) { source().seed(seed); }

}  // namespace tp
