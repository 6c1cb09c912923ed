// SPDX-License-Identifier: MIT
#include "platform/render/primitive_mesh.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace tp {
namespace {

// Generates the built-in meshes from flat rectangles, discs and profiles revolved around +Y. A
// Builder collects vertices and indices, and its triangle step settles the winding, so the shape
// functions need not care about corner order. The first call to primitiveMesh builds all the
// shapes into one table. That table and the name list are indexed by the enum's value, so the
// three orders must agree.
constexpr int segments = 32;

// Serves for one mesh: finish moves the data out. Vertices must be added before a triangle names
// their indices, because triangle reads their positions and normals.
class Builder {
 public:
  MeshData mesh;

  // Equal positions are not merged, so faces meeting at a box edge keep separate normals and uvs.
  std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    mesh.vertices.push_back({p, n, uv});
    return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
  }

  /// Adds a triangle, turned so that its winding agrees with the vertex
  /// normals; degenerate triangles (at the poles) are dropped.
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const auto& v = mesh.vertices;
    glm::vec3 cross = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    // The tolerance is needed because sin(pi) in float is not exactly zero, which leaves the
    // bottom pole's ring with a tiny radius.
    if (glm::dot(cross, cross) < 1e-12f) return;
    glm::vec3 n = v[a].normal + v[b].normal + v[c].normal;
    // Swapping two corners reverses the cross product. Comparing with the summed normals judges
    // the triangle by all three corners.
    if (glm::dot(cross, n) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }

  /// A flat rectangle; `right` and `up` are half extents, uv (0,0) at -right-up.
  void rectangle(glm::vec3 centre, glm::vec3 right, glm::vec3 up, glm::vec3 normal) {
    std::uint32_t a = vertex(centre - right - up, normal, {0, 0});
    std::uint32_t b = vertex(centre + right - up, normal, {1, 0});
    std::uint32_t c = vertex(centre + right + up, normal, {1, 1});
    std::uint32_t d = vertex(centre - right + up, normal, {0, 1});
    triangle(a, b, c);
    triangle(a, c, d);
  }

  // One point of a lathe profile. Position and normal are given apart, so a cylinder side can have
  // radius 0.5 with a normal of (1, 0); lathe normalises the normal, so only its direction
  // matters.
  struct RingPoint {
    float radius, y, normalRadius, normalY, v;
  };

  /// Revolves a profile (top to bottom) around +Y.
  void lathe(const std::vector<RingPoint>& profile) {
    std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const RingPoint& p : profile) {
      // The extra step repeats the first position with u = 1 instead of 0. Without it the last
      // strip would run its texture backwards across the seam.
      for (int s = 0; s <= segments; ++s) {
        float phi = glm::two_pi<float>() * s / segments;
        glm::vec3 dir(std::cos(phi), 0, std::sin(phi));
        vertex(dir * p.radius + glm::vec3(0, p.y, 0),
               glm::normalize(dir * p.normalRadius + glm::vec3(0, p.normalY, 0)),
               {static_cast<float>(s) / segments, p.v});
      }
    }
    const std::uint32_t stride = segments + 1;
    // Adding 1 to r, rather than subtracting 1 from the unsigned size, keeps an empty profile from
    // wrapping around.
    for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
      for (std::uint32_t s = 0; s < segments; ++s) {
        // a and d lie on ring r, b and c on the ring after it. With first 0, stride 33, r 1 and s
        // 2 this gives a = 35, b = 68, c = 69 and d = 36.
        std::uint32_t a = first + r * stride + s, b = a + stride, c = b + 1, d = a + 1;
        triangle(a, b, c);
        triangle(a, c, d);
      }
    }
  }

  // Makes its own rim vertices, since a cap's normal is vertical where the side's points outwards;
  // sharing them would smooth the edge.
  void disc(float y, float radius, float normalY) {
    glm::vec3 n(0, normalY, 0);
    std::uint32_t centre = vertex({0, y, 0}, n, {0.5f, 0.5f});
    std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      float phi = glm::two_pi<float>() * s / segments;
      vertex({radius * std::cos(phi), y, radius * std::sin(phi)}, n,
             {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    for (std::uint32_t s = 0; s < segments; ++s) triangle(centre, first + s, first + s + 1);
  }

  // The radius is measured from the origin, not from the middle of the vertices, which matches how
  // MeshData defines it.
  MeshData finish(bool closed) {
    for (const MeshVertex& v : mesh.vertices)
      mesh.boundingRadius = std::max(mesh.boundingRadius, glm::length(v.position));
    mesh.closed = closed;
    return std::move(mesh);
  }
};

/// Half a sphere of `rings` rings from polar angle `from` to `to`, centred at `centreY`.
void sphereRings(std::vector<Builder::RingPoint>& out, int rings, float from, float to, float centreY,
                 float vFrom, float vTo) {
  // Both ends are included, giving rings + 1 points. For the sphere's 16 rings, i = 8 gives theta
  // pi/2: radius 0.5, y 0 and v 0.5.
  for (int i = 0; i <= rings; ++i) {
    float t = static_cast<float>(i) / rings;
    float theta = from + (to - from) * t;
    out.push_back({0.5f * std::sin(theta), centreY + 0.5f * std::cos(theta), std::sin(theta),
                   std::cos(theta), vFrom + (vTo - vFrom) * t});
  }
}

MeshData box() {
  Builder b;
  const glm::vec3 x(0.5f, 0, 0), y(0, 0.5f, 0), z(0, 0, 0.5f);
  // Right = normal x up, so textures read the right way round from outside.
  b.rectangle(z, -x, y, {0, 0, 1});
  b.rectangle(-z, x, y, {0, 0, -1});
  b.rectangle(x, z, y, {1, 0, 0});
  b.rectangle(-x, -z, y, {-1, 0, 0});
  b.rectangle(y, x, z, {0, 1, 0});
  b.rectangle(-y, -x, z, {0, -1, 0});
  return b.finish(true);
}

MeshData sphere() {
  Builder b;
  std::vector<Builder::RingPoint> profile;
  sphereRings(profile, segments / 2, 0, glm::pi<float>(), 0, 1, 0);
  b.lathe(profile);
  return b.finish(true);
}

// Two half spheres are centred at y 0.5 and -0.5. The equator appears once in each, and lathe
// joins those two rings into the straight side, which takes v from 0.75 down to 0.25.
MeshData capsule() {
  Builder b;
  std::vector<Builder::RingPoint> profile;
  const float half = glm::half_pi<float>();
  sphereRings(profile, segments / 4, 0, half, 0.5f, 1, 0.75f);
  sphereRings(profile, segments / 4, half, glm::pi<float>(), -0.5f, 0.25f, 0);
  b.lathe(profile);
  return b.finish(true);
}

MeshData cylinder() {
  Builder b;
  b.lathe({{0.5f, 1, 1, 0, 1}, {0.5f, -1, 1, 0, 0}});
  b.disc(1, 0.5f, 1);
  b.disc(-1, 0.5f, -1);
  return b.finish(true);
}

MeshData plane() {
  Builder b;
  // Half extents of 5 give the 10x10 size. Right x up points down here, against the normal, so
  // triangle swaps the corners.
  b.rectangle({0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
  return b.finish(false);
}

MeshData quad() {
  Builder b;
  b.rectangle({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  return b.finish(false);
}

// Indexed by the enum's value, so the order must follow PrimitiveType.
constexpr std::array<std::string_view, primitiveTypeCount> names = {"Box",      "Sphere", "Capsule",
                                                                   "Cylinder", "Plane",  "Quad"};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  // The size check comes first so that std::equal cannot read past the end of b. The casts matter
  // because tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

const MeshData& primitiveMesh(PrimitiveType type) {
  // A function-local static is initialised once even when threads race, and the returned
  // references stay valid until static destruction.
  static const std::array<MeshData, primitiveTypeCount> meshes = {box(),      sphere(), capsule(),
                                                                  cylinder(), plane(),  quad()};
  return meshes[static_cast<int>(type)];
}

std::string_view primitiveTypeName(PrimitiveType type) { return names[static_cast<int>(type)]; }

std::optional<PrimitiveType> parsePrimitiveType(std::string_view name) {
  // An alias for reading only: a name parsed as "Cube" is written back by primitiveTypeName as
  // "Box".
  if (equalsIgnoreCase(name, "Cube")) return PrimitiveType::Box;
  for (int i = 0; i < primitiveTypeCount; ++i)
    if (equalsIgnoreCase(name, names[i])) return static_cast<PrimitiveType>(i);
  return std::nullopt;
}

}  // namespace tp
