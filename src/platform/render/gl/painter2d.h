// SPDX-License-Identifier: MIT
// Private to the gl module.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace tp::gl {

class ShaderProgram;

/// Draws 2D triangles in window pixels (origin top-left, y down), batched
/// while the texture stays the same. begin() ... draws ... end().
class Painter2D {
 public:
  struct Vertex {
    glm::vec2 position;
    glm::vec2 uv;
    std::uint32_t color;  // RGBA8, red in the lowest byte
  };

  Painter2D();
  ~Painter2D();
  Painter2D(const Painter2D&) = delete;
  Painter2D& operator=(const Painter2D&) = delete;

  bool init(std::string& error);
  void begin(int width, int height);
  /// Adds a triangle; `texture` is a GL texture name, or 0 for the plain
  /// vertex colour (cheaper to fill than a texture of white).
  void triangle(unsigned texture, const Vertex& a, const Vertex& b, const Vertex& c);
  /// An axis-aligned rectangle; uv0 at the top-left corner, uv1 at the bottom-right.
  void rect(unsigned texture, glm::vec2 min, glm::vec2 max, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color);
  void end();
  int drawCalls() const { return drawCalls_; }

  static std::uint32_t pack(glm::vec4 color);

 private:
  void flush();
  std::unique_ptr<ShaderProgram> shader_, solid_;
  bool solidBound_ = false;
  unsigned vao_ = 0, buffer_ = 0;
  unsigned texture_ = 0;
  std::vector<Vertex> vertices_;
  int drawCalls_ = 0;
};

}  // namespace tp::gl
