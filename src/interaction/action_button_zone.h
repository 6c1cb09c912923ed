// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <string>

#include "platform/core/ref.h"

namespace tp {
class Button;
class GameObject;
class Collider;
class Component;
}  // namespace tp

/// How a trigger zone offers the level's single on-screen action button, so
/// that the button always acts for the zone the player entered last:
/// - before the first frame the zone takes the level's button (levelButton);
/// - a "Player" entering: offer() shows the button, removes every click
///   listener, adds the zone's own handler, labels the button with the
///   zone's ActionLabel text ("Use" without one; a door's says what a press
///   does to it, see relabel) and sets it pulsing;
/// - the task's first step, and the player leaving, hide() it. The handler
///   stays bound until the next zone's offer replaces it.
/// Every zone with a button (and a door) goes through these calls.
struct ActionButtonZone {
  /// The label a zone without an ActionLabel gives the button.
  static constexpr const char* kDefaultLabel = "Use";

  /// While shown the button swells to kPulseScale and back every 2 x kPulseSeconds.
  static constexpr float kPulseScale = 1.12f;
  static constexpr float kPulseSeconds = 0.45f;

  /// The level controller's ActionButton (GameManager.instance).
  [[nodiscard]] static tp::Ref<tp::Button> levelButton();
  /// Shows `button` bound to `press` only, labelled for `zone`; `doorOpen`:
  /// the zone's door stands open, so the label is the one that shuts it.
  static void offer(tp::Button& button, const tp::Component& zone, std::function<void()> press, bool doorOpen = false);
  /// Labels `button` for `zone` again after its door swung, while it shows
  /// and still says one of that zone's labels.
  static void relabel(tp::Button& button, const tp::Component& zone, bool doorOpen);
  /// What the button says for `zone`.
  [[nodiscard]] static std::string labelFor(const tp::Component& zone, bool doorOpen);
  /// Starts the button's pulse from its rest size.
  static void pulse(tp::GameObject& button);
  /// Hides the button's object.
  static void hide(tp::Button& button);
  /// The tag of the collider's object is `tag`.
  [[nodiscard]] static bool hasTag(const tp::Collider& other, const char* tag);
};
