// SPDX-License-Identifier: MIT
#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/ui/rect.h"

namespace tp {

class Camera;
class RectTransform;
class GraphicRaycaster;

enum class RenderMode {
  /// Drawn over the 3D scene, filling the screen; its rectangle follows the
  /// screen size divided by the scale factor (CanvasScaler).
  ScreenSpace,
  /// A flat panel in the 3D world: its RectTransform and node place it; its
  /// pointer rays come from the main camera (or `worldCamera`).
  WorldSpace,
};

/// The root of a UI tree. Graphics below it (through a chain of
/// RectTransforms) are drawn in hierarchy order: parents before children,
/// earlier siblings before later ones, so later siblings are on top.
/// Canvases are drawn in ascending `sortingOrder` (world-space canvases with
/// the 3D scene, before every screen-space one); equal orders keep scene order.
/// A Canvas below another Canvas counts as a plain element of the outer one.
/// Pointer events reach a canvas's elements only through a GraphicRaycaster
/// on the canvas's object.
class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpace;
  int sortingOrder = 0;
  /// World-space canvases: the camera that sees it and casts the pointer's
  /// rays (empty: the main camera).
  Ref<Camera> worldCamera;

  /// Screen-space canvases: canvas units to screen pixels (from a CanvasScaler
  /// on the object, else 1). World-space canvases: 1.
  float scaleFactor() const;
  bool isRootCanvas() const;
  RectTransform& rectTransform() const;
  /// The GraphicRaycaster on this canvas's object, if any.
  GraphicRaycaster* raycaster() const;

  /// The camera of a world-space canvas (worldCamera, else the main camera);
  /// null for screen-space canvases and when there is no camera.
  Camera* eventCamera() const;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  static void bind(Binder<Canvas>& b);

 private:
  friend class RectTransform;
  friend class UISystem;
  /// What the whole tree's layout follows.
  struct LayoutInputs {
    glm::vec2 screen{0.0f};
    float scale = 0;
    RenderMode mode = RenderMode::ScreenSpace;
    bool operator==(const LayoutInputs&) const = default;
  };
  LayoutInputs layoutInputs() const;
  /// Whether everything below must be laid out again: the canvas was just
  /// enabled, or the screen size, scale factor or render mode changed since
  /// the last call.
  bool takeFullLayout(const LayoutInputs& now);
  /// Syncs the root element of a root canvas (see RectTransform::sync).
  void followScreen(const LayoutInputs& now);
  /// Whether followScreen(now) would change nothing, when nothing that moves
  /// elements was written since the last one: the same inputs, and a root
  /// without a parent (nothing above it moves it) still where it was put.
  bool settled(const LayoutInputs& now) const;
  /// Sets the root rectangle of a screen-space canvas from the screen.
  void drive(RectTransform& rt) const { drive(rt, layoutInputs()); }
  void drive(RectTransform& rt, const LayoutInputs& now) const;

  LayoutInputs laidOutFor_;
  bool fullLayout_ = true;
  bool drove_ = false;  // the last followScreen set the root from the screen
};

}  // namespace tp
