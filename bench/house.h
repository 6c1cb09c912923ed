// SPDX-License-Identifier: MIT
// The 500-collider house that the physics and enemy benchmarks query.
#pragma once
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/physics/shape_colliders.h"

namespace bench {

inline tp::GameObject& box(const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger = false) {
  tp::GameObject& o = tp::GameObject::create(name);
  o.node().setPosition(at);
  auto& b = o.addComponent<tp::BoxCollider>();
  b.size = size;
  b.setIsTrigger(trigger);
  return o;
}

/// A 40 x 40 m house: a floor, a 6 x 6 grid of rooms with door gaps, and
/// furniture; 500 colliders in all.
inline int buildHouse() {
  int count = 0;
  box("Floor", {20, -0.5f, 20}, {40, 1, 40});
  ++count;
  const float room = 40.0f / 6;
  for (int i = 0; i <= 6 && count < 500; ++i)
    for (int j = 0; j < 6; ++j) {
      // Two wall pieces per room edge, leaving a 1 m door in the middle.
      const float a = j * room, piece = room / 2 - 0.5f;
      box("WallX", {i * room, 1.5f, a + piece / 2}, {0.2f, 3, piece});
      box("WallX", {i * room, 1.5f, a + room - piece / 2}, {0.2f, 3, piece});
      box("WallZ", {a + piece / 2, 1.5f, i * room}, {piece, 3, 0.2f});
      box("WallZ", {a + room - piece / 2, 1.5f, i * room}, {piece, 3, 0.2f});
      count += 4;
    }
  for (int k = 0; count < 500; ++k, ++count) {
    const float x = 1.0f + std::fmod(k * 7.31f, 38.0f), z = 1.0f + std::fmod(k * 3.77f, 38.0f);
    box("Furniture", {x, 0.4f, z}, {0.6f, 0.8f, 0.6f}, k % 10 == 0);
  }
  return count;
}

}  // namespace bench
