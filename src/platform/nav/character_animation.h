// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <string>

namespace tp {

class GameObject;

/// How the ThirdPersonCharacter reaches its object's animation controller:
/// float parameters by name. The nav module does not link the animation
/// module, so a program that links both installs the bridge once at start-up:
///
///   CharacterAnimation::install([](GameObject& o, const std::string& name, float value) {
///     if (auto* animator = o.getComponent<Animator>()) animator->setFloat(name, value);
///   });
///
/// Until a bridge is installed the mover sets no parameters (and says nothing).
class CharacterAnimation {
 public:
  using FloatSetter = std::function<void(GameObject&, const std::string&, float)>;

  /// Installs (or, with an empty function, removes) the bridge.
  static void install(FloatSetter setter);
  static bool installed();
  /// Sets `parameter` on the object's animation controller through the bridge.
  static void setFloat(GameObject& object, const std::string& parameter, float value);
};

}  // namespace tp
