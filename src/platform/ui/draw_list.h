// SPDX-License-Identifier: MIT
#pragma once
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace tp {

class GameObject;
class Graphic;

/// One UI element to draw, as plain data (UISystem::drawables() lists them
/// in draw order: each is drawn over the ones before it).
struct UIDrawable {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  /// Valid while the frame lasts.
  const GameObject* object = nullptr;
  const Graphic* graphic = nullptr;

  /// World-space canvases are drawn in the 3D scene; screen-space ones over it.
  bool worldSpace = false;
  int sortingOrder = 0;
  /// Canvas units to pixels: the screen-space canvas's scale factor (1 in world space).
  float scale = 1;
  /// Bottom-left, top-left, top-right, bottom-right: screen pixels (z 0) on a
  /// screen-space canvas, world positions on a world-space one.
  std::array<glm::vec3, 4> corners{};
  /// Screen-pixel bounds, origin at the bottom-left (see toTopLeft).
  Rect screenRect;
  /// The graphic's colour x its button tint, alpha x the canvas groups' alpha
  /// (an alpha of 0 may be skipped).
  glm::vec4 color{1.0f};

  // Images. An empty (or missing) sprite draws the plain colour; only a
  // Filled image uses the fill settings.
  Sprite sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;
  int fillOrigin = 0;
  bool fillClockwise = true;

  // Texts.
  std::string text;
  /// Pixels on screen (canvas units x scale); canvas units in world space.
  float fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;

  // An Outline on the element's object, when enabled: drawn first, in
  // outlineColor, shifted by +-outlineDistance (same units as fontSize).
  bool outline = false;
  glm::vec4 outlineColor{0.0f};
  glm::vec2 outlineDistance{0.0f};
};

/// `r` with y measured downwards from the top of a screen `height` pixels high.
inline Rect toTopLeft(const Rect& r, float height) { return {{r.min.x, height - r.max.y}, {r.max.x, height - r.min.y}}; }

}  // namespace tp
