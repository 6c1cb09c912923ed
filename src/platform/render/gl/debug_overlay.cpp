// SPDX-License-Identifier: MIT
#include "platform/render/gl/debug_overlay.h"

#include <optional>

#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/render/debug_draw.h"
#include "platform/render/gl/painter2d.h"
#include "platform/render/gl/text_painter.h"

namespace tp::gl {
namespace {

// Projects the stored debug shapes through the camera on the CPU and paints them as flat 2D
// triangles in window pixels. Trigger colliders are first added to DebugDraw as boxes, so they
// take the same path as lines from elsewhere. Lines are painted before labels, and the store is
// emptied at the end so the next frame starts afresh.
constexpr glm::vec4 kTriggerColor{1.0f, 0.8f, 0.1f, 1};
constexpr float kLineWidth = 2;
constexpr float kLabelSize = 18;
// Smallest clip w allowed before the perspective divide; at zero the divide has no result, and
// below it the point would come out mirrored.
constexpr float kNearW = 0.01f;

/// A clip-space point to window pixels (origin top-left).
glm::vec2 toPixels(const glm::vec4& clip, int width, int height) {
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * width, (0.5f - ndc.y * 0.5f) * height};
}

/// Draws a world segment, cut where it passes behind the camera.
void segment(Painter2D& painter, const glm::mat4& viewProjection, glm::vec3 from, glm::vec3 to, glm::vec4 color,
             int width, int height) {
  glm::vec4 a = viewProjection * glm::vec4(from, 1), b = viewProjection * glm::vec4(to, 1);
  if (a.w < kNearW && b.w < kNearW) return;
  // Moves the hidden end along the segment to w = kNearW: with a.w = -1 and b.w = 1 the factor is
  // 0.505, which gives w = 0.01. The case of both ends hidden has returned above, so the divisor
  // is above zero.
  if (a.w < kNearW) a = glm::mix(a, b, (kNearW - a.w) / (b.w - a.w));
  if (b.w < kNearW) b = glm::mix(b, a, (kNearW - b.w) / (a.w - b.w));
  const glm::vec2 p = toPixels(a, width, height), q = toPixels(b, width, height);
  const glm::vec2 along = q - p;
  // Normalising a near-zero vector below would give NaN corners.
  if (glm::length(along) < 1e-3f) return;
  const glm::vec2 side = glm::normalize(glm::vec2(-along.y, along.x)) * (kLineWidth * 0.5f);
  const std::uint32_t c = Painter2D::pack(color);
  const Painter2D::Vertex v0{p + side, {}, c}, v1{p - side, {}, c}, v2{q - side, {}, c}, v3{q + side, {}, c};
  painter.triangle(0, v0, v1, v2);
  painter.triangle(0, v0, v2, v3);
}

void triggerOutlines() {
  PhysicsSystem* physics = PhysicsSystem::find();
  if (!physics) return;
  for (Collider* c : physics->colliders()) {
    if (!c->isTrigger()) continue;
    const Pose pose = physics->world().pose(c->worldId());
    const ShapeDesc& s = c->builtShape;
    glm::vec3 half = s.size * 0.5f;
    if (s.kind == ShapeKind::Sphere) half = glm::vec3(s.radius);
    if (s.kind == ShapeKind::Capsule) {
      half = glm::vec3(s.radius);
      // Radius 0.5, height 2 and direction 1 give half extents (0.5, 1, 0.5); the clamp keeps the
      // index inside the vector.
      half[std::clamp(s.direction, 0, 2)] = s.height * 0.5f;
    }
    // abs() keeps a mirrored (negative) scale from making the half extents negative.
    DebugDraw::box(pose.apply(s.center * s.scale), glm::abs(half * s.scale), pose.rotation, kTriggerColor);
  }
}

}  // namespace

void paintDebugOverlay(Painter2D& painter, TextPainter& text, const ViewParams& view, int width, int height) {
  if (!DebugDraw::enabled()) return;
  triggerOutlines();
  const glm::mat4 viewProjection = view.projection * view.view;
  painter.begin(width, height);
  for (const DebugDraw::Line& l : DebugDraw::lines()) segment(painter, viewProjection, l.from, l.to, l.color, width, height);
  for (const DebugDraw::Label& l : DebugDraw::labels()) {
    const glm::vec4 clip = viewProjection * glm::vec4(l.at, 1);
    if (clip.w < kNearW) continue;
    const glm::vec2 size = text.measure(l.text, kLabelSize);
    // Centres the text above the point, bottom edge on it: a 60 x 18 label at (100, 100) starts at
    // (70, 82).
    const glm::vec2 at = toPixels(clip, width, height) - glm::vec2(size.x * 0.5f, size.y);
    painter.rect(0, at - glm::vec2(4, 2), at + size + glm::vec2(4, 2), {}, {}, {0, 0, 0, 0.6f});
    text.draw(painter, l.text, at, kLabelSize, l.color);
  }
  painter.end();
  DebugDraw::clear();
}

}  // namespace tp::gl
