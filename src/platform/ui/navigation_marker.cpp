// SPDX-License-Identifier: MIT
#include "platform/ui/navigation_marker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"

namespace tp {
namespace {

bool& switchOn() {
  static bool on = true;
  return on;
}

std::vector<Ref<NavigationMarker>>& enabledMarkers() {
  static std::vector<Ref<NavigationMarker>> list;
  return list;
}

}  // namespace

glm::vec3 NavigationMarker::targetPosition() const {
  const Node* n = target ? target.get() : &node();
  return n->position() + offset;
}

std::optional<NavigationMarker::OnScreen> NavigationMarker::onScreen(const Camera* camera) const {
  if (!switchOn() || !isActiveAndEnabled()) return std::nullopt;
  if (!camera) camera = Camera::main();
  if (!camera) return std::nullopt;
  const glm::vec3 world = targetPosition();
  const glm::vec2 screen = camera->pixelSize();
  glm::vec3 s = camera->worldToScreenPoint(world);
  OnScreen out;
  out.marker = this;
  out.distance = glm::distance(camera->node().position(), world);
  bool behind = s.z <= 0;
  glm::vec2 p(s);
  if (behind) p = screen - p;  // the projection mirrors points behind the camera
  out.inView = !behind && p.x >= 0 && p.y >= 0 && p.x <= screen.x && p.y <= screen.y;
  if (!out.inView) {
    if (!clampToScreen) return std::nullopt;
    // Along the line from the screen's centre towards the target, to the edge.
    glm::vec2 centre = screen * 0.5f;
    glm::vec2 half = glm::max(centre - glm::vec2(edgeMargin), glm::vec2(0.0f));
    glm::vec2 d = p - centre;
    if (d == glm::vec2(0.0f)) d = {0, -1};  // straight behind: show it at the bottom
    float t = std::numeric_limits<float>::max();
    if (d.x != 0) t = std::min(t, half.x / std::abs(d.x));
    if (d.y != 0) t = std::min(t, half.y / std::abs(d.y));
    if (!behind) t = std::min(t, 1.0f);
    p = centre + d * t;
  }
  out.position = p;
  return out;
}

std::vector<NavigationMarker::OnScreen> NavigationMarker::visibleMarkers() {
  std::vector<OnScreen> out;
  if (!switchOn()) return out;
  const Camera* camera = Camera::main();
  if (!camera) return out;
  std::erase_if(enabledMarkers(), [](const Ref<NavigationMarker>& m) { return !m; });
  for (const Ref<NavigationMarker>& m : enabledMarkers())
    if (auto shown = m->onScreen(camera)) out.push_back(*shown);
  return out;
}

namespace {

/// The corners (bottom-left, top-left, top-right, bottom-right) of a box of
/// `size` round `centre`, turned so that its bottom faces along `down`.
std::array<glm::vec3, 4> box(glm::vec2 centre, glm::vec2 size, glm::vec2 down = {0, -1}) {
  const glm::vec2 h = size * 0.5f;
  // The turn that takes (0, -1) onto `down`.
  const float s = down.x, c = -down.y;
  auto at = [&](float x, float y) { return glm::vec3(centre + glm::vec2(c * x - s * y, s * x + c * y), 0); };
  return {at(-h.x, -h.y), at(-h.x, h.y), at(h.x, h.y), at(h.x, -h.y)};
}

Rect bounds(const std::array<glm::vec3, 4>& corners) {
  glm::vec2 lo(corners[0]), hi(corners[0]);
  for (const glm::vec3& c : corners) {
    lo = glm::min(lo, glm::vec2(c));
    hi = glm::max(hi, glm::vec2(c));
  }
  return {lo, hi};
}

}  // namespace

std::vector<UIDrawable> NavigationMarker::drawables() {
  constexpr float kLabelHeight = 28;
  std::vector<UIDrawable> out;
  const std::vector<OnScreen> shownMarkers = visibleMarkers();
  if (shownMarkers.empty()) return out;
  const glm::vec2 screen = Camera::main()->pixelSize();
  for (const OnScreen& shown : shownMarkers) {
    const NavigationMarker& m = *shown.marker;
    auto place = [&](UIDrawable& d, const std::array<glm::vec3, 4>& corners) {
      d.object = &m.gameObject();
      d.sortingOrder = std::numeric_limits<int>::max();
      d.corners = corners;
      d.screenRect = bounds(corners);
      d.color = m.color;
    };
    UIDrawable icon;
    if (shown.inView) {
      place(icon, box(shown.position + glm::vec2(0, m.size * 0.5f), glm::vec2(m.size)));
    } else {
      const glm::vec2 towards = shown.position - screen * 0.5f;
      const glm::vec2 down = towards == glm::vec2(0.0f) ? glm::vec2(0, -1) : glm::normalize(towards);
      place(icon, box(shown.position, glm::vec2(m.size), down));
    }
    icon.sprite = m.icon.name().empty() ? Sprite::find("MarkerPin") : m.icon;
    const Rect iconRect = icon.screenRect;
    out.push_back(std::move(icon));
    if (m.label.empty()) continue;
    // In view, over the pin: what stands at the target (the player's
    // character, once there) is under the tip. At the edge, under the icon.
    // Either goes to the other side where it would leave the screen, and
    // stays inside the screen's sides so that the text is whole.
    const glm::vec2 size(m.size * 4, kLabelHeight);
    const float over = iconRect.max.y + kLabelHeight * 0.5f, under = iconRect.min.y - kLabelHeight * 0.5f;
    glm::vec2 centre(iconRect.center().x, shown.inView ? over : under);
    if (centre.y + kLabelHeight * 0.5f > screen.y) centre.y = under;
    if (centre.y - kLabelHeight * 0.5f < 0) centre.y = over;
    centre.x = std::clamp(centre.x, size.x * 0.5f, std::max(size.x * 0.5f, screen.x - size.x * 0.5f));
    UIDrawable label;
    place(label, box(centre, size));
    label.kind = UIDrawable::Kind::Text;
    label.text = m.label;
    label.fontSize = kLabelHeight * 0.7f;
    label.alignment = TextAnchor::MiddleCenter;
    // A dark rim keeps the marker's bright text readable on light walls.
    label.outline = true;
    label.outlineColor = {0.1f, 0.08f, 0.02f, 0.9f * m.color.a};
    label.outlineDistance = {1.5f, 1.5f};
    out.push_back(std::move(label));
  }
  return out;
}

void NavigationMarker::setAllVisible(bool visible) { switchOn() = visible; }

bool NavigationMarker::allVisible() { return switchOn(); }

void NavigationMarker::onEnable() {
  auto& list = enabledMarkers();
  if (std::none_of(list.begin(), list.end(), [&](const Ref<NavigationMarker>& m) { return m.get() == this; }))
    list.emplace_back(this);
}

void NavigationMarker::onDisable() {
  std::erase_if(enabledMarkers(), [&](const Ref<NavigationMarker>& m) { return !m || m.get() == this; });
}

void NavigationMarker::bind(Binder<NavigationMarker>& b) {
  b.field("target", &NavigationMarker::target)
      .field("offset", &NavigationMarker::offset)
      .field("icon", &NavigationMarker::icon)
      .field("color", &NavigationMarker::color)
      .field("size", &NavigationMarker::size)
      .field("clampToScreen", &NavigationMarker::clampToScreen)
      .field("edgeMargin", &NavigationMarker::edgeMargin)
      .field("label", &NavigationMarker::label);
}

TP_REGISTER_COMPONENT(NavigationMarker);

}  // namespace tp
