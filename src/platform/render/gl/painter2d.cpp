// SPDX-License-Identifier: MIT
#include "platform/render/gl/painter2d.h"

#include <algorithm>
#include <cstddef>

#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/shader.h"

namespace tp::gl {
namespace {

// Batches 2D triangles in pixel coordinates (origin top-left) and draws them with one vertex
// buffer and two shaders, one textured and one for plain colours. A frame runs begin(), then any
// number of triangle() or rect() calls, then end(). Vertices gather on the CPU until the texture
// changes or the frame ends, and flush() then sends them as one draw call. Texture 0 stands for
// plain colour throughout. The order of submission is kept, so later shapes blend over earlier
// ones.
const char* vertexBody = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* fragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Plain colours skip the texture: on a software rasteriser sampling costs
// about as much as the rest of the fragment's work.
const char* solidFragmentBody = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace

Painter2D::Painter2D() = default;

Painter2D::~Painter2D() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &buffer_);
}

// Needs a current context with its functions loaded. Both programs share the vertex shader and so
// its attribute locations, which lets one vertex array serve both.
bool Painter2D::init(std::string& error) {
  shader_ = std::make_unique<ShaderProgram>();
  if (!shader_->build("2d", vertexBody, fragmentBody, error)) return false;
  solid_ = std::make_unique<ShaderProgram>();
  if (!solid_->build("2d solid", vertexBody, solidFragmentBody, error)) return false;
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &buffer_);
  // Has to be bound before the glVertexAttribPointer() calls, since each records the buffer bound
  // at that moment.
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  // GL_TRUE maps the bytes 0..255 to 0..1 in the shader.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
  return true;
}

std::uint32_t Painter2D::pack(glm::vec4 c) {
  // Adding 0.5 rounds to nearest: (1, 0.5, 0, 1) gives the bytes 255, 128, 0, 255 and packs to
  // 0xFF0080FF, red lowest.
  auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

void Painter2D::begin(int width, int height) {
  drawCalls_ = 0;
  vertices_.clear();
  texture_ = 0;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up: 0.6 over an opaque pixel gives 0.6 + 1 x
  // 0.4 = 1, where the colour factors would give 0.76.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // At least 1, as the vertex shader divides by the screen size.
  const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
  // glUniform calls act on the program in use, so each is bound in turn. The textured one comes
  // last, which is what solidBound_ = false records.
  solid_->use();
  glUniform2f(solid_->uniform("uScreen"), w, h);
  shader_->use();
  glUniform2f(shader_->uniform("uScreen"), w, h);
  glUniform1i(shader_->uniform("uTexture"), 0);
  solidBound_ = false;
  glActiveTexture(GL_TEXTURE0);
}

void Painter2D::triangle(unsigned texture, const Vertex& a, const Vertex& b, const Vertex& c) {
  if (texture != texture_) {
    // The waiting vertices belong to the old texture, so they must be drawn before it is replaced.
    // Textures in the order A, B, A cost three draw calls.
    flush();
    texture_ = texture;
  }
  vertices_.insert(vertices_.end(), {a, b, c});
}

void Painter2D::rect(unsigned texture, glm::vec2 min, glm::vec2 max, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color) {
  std::uint32_t c = pack(color);
  Vertex tl{min, uv0, c}, tr{{max.x, min.y}, {uv1.x, uv0.y}, c}, br{max, uv1, c}, bl{{min.x, max.y}, {uv0.x, uv1.y}, c};
  triangle(texture, tl, tr, br);
  triangle(texture, tl, br, bl);
}

void Painter2D::flush() {
  if (vertices_.empty()) return;
  // Switches program only when the batch changes between plain and textured.
  if ((texture_ == 0) != solidBound_) {
    solidBound_ = texture_ == 0;
    (solidBound_ ? *solid_ : *shader_).use();
  }
  if (texture_) glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // Replaces the buffer's whole storage, so a batch may be of any size without tracking capacity.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++drawCalls_;
  vertices_.clear();
}

void Painter2D::end() {
  // Draws the last batch, which no texture change has pushed out. Depth test and culling stay off
  // after end(), so a 3D pass that follows has to enable what it needs.
  flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace tp::gl
