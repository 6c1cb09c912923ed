// SPDX-License-Identifier: MIT
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/sprite.h"

namespace tp {

class Camera;

/// A marker of the on-screen navigation display: an icon on the screen where
/// a world target is, seen through the main camera. A target off the screen
/// (or behind the camera) is shown at the screen's edge in its direction
/// unless clampToScreen is off, in which case it is not shown.
/// The icon is drawn as a pin: its bottom centre is its tip, which touches the
/// target's point in view and, at the screen's edge, is turned to point
/// towards the target.
/// A marker shows while it is active and enabled and the display's switch
/// (setAllVisible) is on; the switch is the same for the whole run.
class NavigationMarker : public Component {
 public:
  /// The node marked; empty: this marker's own object.
  Ref<Node> target;
  /// Added to the target's world position (a point above its head).
  glm::vec3 offset{0.0f};
  /// Empty: the display's own pin (sprite "MarkerPin").
  Sprite icon;
  glm::vec4 color{1.0f, 0.8f, 0.2f, 1.0f};
  /// Icon size in screen pixels.
  float size = 48;
  bool clampToScreen = true;
  /// Pixels kept between an edge-clamped icon's centre and the screen's edge.
  float edgeMargin = 32;
  std::string label;

  /// Where a marker shows this frame.
  struct OnScreen {
    const NavigationMarker* marker = nullptr;
    /// Screen pixels, origin at the bottom-left.
    glm::vec2 position{0.0f};
    /// False when the target is off the screen or behind the camera (the
    /// icon then sits at the edge).
    bool inView = false;
    /// World units from the camera to the target.
    float distance = 0;
  };
  /// Where this marker shows through `camera` (the main camera when null);
  /// nothing when it is hidden or there is no camera.
  std::optional<OnScreen> onScreen(const Camera* camera = nullptr) const;
  glm::vec3 targetPosition() const;

  /// Every marker that shows now, in the order they were switched on.
  static std::vector<OnScreen> visibleMarkers();
  /// What the display draws over the screen-space UI: each shown marker's
  /// icon (`size` pixels: in view above its point, the tip on it; at the edge
  /// centred on it, the tip towards the target) and its label: over the icon
  /// in view, clear of what stands at the target, under it at the edge.
  static std::vector<UIDrawable> drawables();
  /// The display's switch for all markers (on at start).
  static void setAllVisible(bool visible);
  static bool allVisible();

  void onEnable() override;
  void onDisable() override;
  static void bind(Binder<NavigationMarker>& b);
};

}  // namespace tp
