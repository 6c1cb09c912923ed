// SPDX-License-Identifier: MIT
#include "platform/ui/navigation_marker.h"

#include <algorithm>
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

std::vector<UIDrawable> NavigationMarker::drawables() {
  constexpr float kLabelHeight = 28;
  std::vector<UIDrawable> out;
  for (const OnScreen& shown : visibleMarkers()) {
    const NavigationMarker& m = *shown.marker;
    auto box = [&](UIDrawable& d, glm::vec2 centre, glm::vec2 size) {
      const glm::vec2 lo = centre - size * 0.5f, hi = centre + size * 0.5f;
      d.object = &m.gameObject();
      d.sortingOrder = std::numeric_limits<int>::max();
      d.corners = {glm::vec3(lo.x, lo.y, 0), glm::vec3(lo.x, hi.y, 0), glm::vec3(hi.x, hi.y, 0), glm::vec3(hi.x, lo.y, 0)};
      d.screenRect = {lo, hi};
      d.color = m.color;
    };
    UIDrawable icon;
    box(icon, shown.position, glm::vec2(m.size));
    icon.sprite = m.icon;
    out.push_back(std::move(icon));
    if (m.label.empty()) continue;
    UIDrawable label;
    box(label, shown.position - glm::vec2(0, m.size * 0.5f + kLabelHeight * 0.5f), glm::vec2(m.size * 4, kLabelHeight));
    label.kind = UIDrawable::Kind::Text;
    label.text = m.label;
    label.fontSize = kLabelHeight * 0.7f;
    label.alignment = TextAnchor::MiddleCenter;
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
