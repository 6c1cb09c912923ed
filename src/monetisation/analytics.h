// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// Forwards the game's flow events to the analytics service. Events carry
/// only a name; the level number is part of it ("GamePlay3").
///
/// | event                | sent by                                       |
/// |----------------------|-----------------------------------------------|
/// | "MainMenu"           | MenuManager, before the menu's first frame    |
/// | "LevelSelection"     | LevelSelection, after the buttons are unlocked|
/// | "GamePlay<n>"        | GameManager, at each level start              |
/// | "ActivityComplete<n>"| GameManager::ActivityCompleted                |
/// | "Levelfailed<n>"     | GameManager, when the lose panel shows        |
///
/// Before its first frame it registers as `instance` (the latest one wins)
/// and brings the service up. Sending uses no state of the component, but
/// `instance` tests false once its object is destroyed, so the shipped scenes
/// keep the component on an object that survives scene loads. Callers wrap
/// Lumsby so that any failure, a missing instance included, is swallowed
/// (Analytics::send does that).
class Analytics : public tp::Component {
 public:
  static tp::Ref<Analytics> instance;

  /// Logs one event named `STRING` with no parameters.
  void Lumsby(std::string STRING);

  /// instance->Lumsby(name), with any failure logged and swallowed.
  static void send(const std::string& name);

  void start() override;
  static void bind(tp::Binder<Analytics>& b);
};
