// SPDX-License-Identifier: MIT
#pragma once

namespace tp {

class Component;
class GameObject;

/// The activation walks behind setActive, addComponent and scene starts.
/// Internal to the engine; game code uses GameObject and Component.
class Lifecycle {
 public:
  /// Marks `object` and its active descendants active in the hierarchy,
  /// running each component's pending awake and its onEnable (depth-first).
  /// Stops early where a callback deactivates the object it runs on.
  static void activate(GameObject& object);
  /// The reverse: onDisable where onEnable ran, and every sequence of the
  /// components of each object that became inactive is stopped.
  static void deactivate(GameObject& object);
  /// awake (once), then onEnable when enabled, for one component of an
  /// object that is active in the hierarchy.
  static void enable(Component& component);
  static void disable(Component& component);
  /// Destroys `object` and its subtree now: onDisable, onDestroy, dead
  /// references; the memory goes to the engine's graveyard.
  static void destroy(GameObject& object);
  static void destroy(Component& component);
};

}  // namespace tp
