// SPDX-License-Identifier: MIT
#pragma once
#include <glm/glm.hpp>

namespace tp {

class GameObject;

/// Direct UI input for tests and the sim, outside the input step: each call
/// sends its events at once (see UISystem for which). The injected pointer
/// is pointer 1 unless told otherwise, so it never mixes with the input
/// module's pointer (0).
class UIEvents {
 public:
  static constexpr int kInjectedPointer = 1;

  /// A UI button click by object: what a tap on it gives (enter, down, up,
  /// click, exit), on a pointer of its own, so an element lying over it does
  /// not take it. A button that is not interactable ignores it; an inactive
  /// object or one under a canvas group that lets the pointer through gets
  /// nothing. Returns whether an interactable click handler got the click
  /// (otherwise one log line says why).
  static bool click(GameObject& object);

  static void pointerDown(glm::vec2 point, int pointerId = kInjectedPointer);
  /// Moves the pointer, held or not as it is.
  static void pointerMove(glm::vec2 point, int pointerId = kInjectedPointer);
  static void pointerUp(glm::vec2 point, int pointerId = kInjectedPointer);

  /// The object of the topmost raycast target at `point`, or null.
  static GameObject* objectAt(glm::vec2 point);
  /// The centre of the object's UI rectangle in screen pixels (0, 0 without one).
  static glm::vec2 screenPointOf(const GameObject& object);
};

}  // namespace tp
