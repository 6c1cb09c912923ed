// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace tp {

/// The built-in meshes, in unit sizes that scene files rely on: box 1x1x1,
/// sphere diameter 1, capsule and cylinder 2 high and 1 wide along +Y,
/// plane 10x10 facing +Y, quad 1x1 in XY facing -Z. All centred on the origin.
enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };
inline constexpr int primitiveTypeCount = 6;

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

/// Triangles whose vertex order, taken with the usual cross product
/// (b - a) x (c - a), points along the outward normal.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  float boundingRadius = 0;  // of a sphere around the origin holding every vertex
  bool closed = true;        // false for plane and quad: both sides are seen
};

/// The mesh of `type`, built once and kept.
const MeshData& primitiveMesh(PrimitiveType type);

std::string_view primitiveTypeName(PrimitiveType type);
/// "Box" (or "Cube"), "Sphere", "Capsule", "Cylinder", "Plane", "Quad"; any case.
std::optional<PrimitiveType> parsePrimitiveType(std::string_view name);

}  // namespace tp
