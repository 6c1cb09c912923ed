// SPDX-License-Identifier: MIT
// Navmesh geometry built in code, shared by the nav tests and the nav benchmark.
#pragma once
#include <glm/glm.hpp>

#include "platform/nav/nav_geometry.h"

namespace tp::navtest {

/// A floor slab 0.2 m thick whose top is at y = 0, centred on `center` (x, z).
inline void addFloor(NavGeometry& g, glm::vec2 center, glm::vec2 size, float top = 0.0f) {
  g.addBox({center.x, top - 0.1f, center.y}, {size.x / 2, 0.1f, size.y / 2}, NavArea::Walkable);
}

/// An obstacle box standing on the floor (y = 0), `height` tall.
inline void addBlock(NavGeometry& g, glm::vec2 center, glm::vec2 size, float height = 1.0f) {
  g.addBox({center.x, height / 2, center.y}, {size.x / 2, height / 2, size.y / 2}, NavArea::Obstacle);
}

/// A wall along x or z from `a` to `b` (axis aligned), 0.2 m thick and 2.5 m tall,
/// with an optional door gap of `door` metres centred on the wall.
inline void addWall(NavGeometry& g, glm::vec2 a, glm::vec2 b, float door = 0.0f) {
  const float thickness = 0.2f, height = 2.5f;
  const glm::vec2 d = b - a;
  const float length = glm::length(d);
  const glm::vec2 dir = d / length;
  auto piece = [&](float from, float to) {
    if (to - from <= 0.0f) return;
    const glm::vec2 c = a + dir * ((from + to) / 2);
    const float l = to - from;
    const glm::vec2 size = std::abs(dir.x) > 0.5f ? glm::vec2(l, thickness) : glm::vec2(thickness, l);
    addBlock(g, c, size, height);
  };
  if (door <= 0.0f) {
    piece(0, length);
  } else {
    piece(0, (length - door) / 2);
    piece((length + door) / 2, length);
  }
}

/// A 40 x 40 m house centred on the origin: outer walls, a 4 x 4 grid of 10 m
/// rooms whose inner walls each have a 1.2 m door, and three furniture boxes
/// per room.
inline NavGeometry house() {
  NavGeometry g;
  addFloor(g, {0, 0}, {40, 40});
  const float half = 20.0f;
  addWall(g, {-half, -half}, {half, -half});
  addWall(g, {-half, half}, {half, half});
  addWall(g, {-half, -half}, {-half, half});
  addWall(g, {half, -half}, {half, half});
  for (int i = 1; i < 4; ++i) {
    const float c = -half + 10.0f * i;
    for (int j = 0; j < 4; ++j) {
      const float lo = -half + 10.0f * j, hi = lo + 10.0f;
      addWall(g, {c, lo}, {c, hi}, 1.2f);  // walls along z between room columns
      addWall(g, {lo, c}, {hi, c}, 1.2f);  // walls along x between room rows
    }
  }
  for (int rx = 0; rx < 4; ++rx) {
    for (int rz = 0; rz < 4; ++rz) {
      const glm::vec2 room(-half + 10.0f * rx + 5.0f, -half + 10.0f * rz + 5.0f);
      addBlock(g, room + glm::vec2(-2.5f, -2.5f), {2.0f, 1.0f}, 0.8f);  // table
      addBlock(g, room + glm::vec2(2.5f, 1.5f), {0.8f, 2.0f}, 1.9f);    // wardrobe
      addBlock(g, room + glm::vec2(-1.0f, 3.0f), {1.5f, 0.6f}, 0.5f);   // bench
    }
  }
  return g;
}

}  // namespace tp::navtest
