// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// The progress keys of the stored settings, one static accessor pair per key:
/// `X()` reads the stored value (the default when the key is absent) and
/// `X(v)` stores v at once. Nothing is cached: every read goes to the store.
///
/// | accessor            | key             | absent reads |
/// |---------------------|-----------------|--------------|
/// | ActivityPref        | "Activity"      | 0            |
/// | UnlockedActivityPref| "UnlockedLevel" | 0            |
/// | EnvPref             | "CurrentEnv"    | ""           |
/// | ModePref            | "ModePref"      | ""           |
/// | BeardsCalculation   | "Beards"        | 0            |
/// | CashPref            | "Cash"          | 1000         |
/// | CarStatus           | "status"        | 0            |
/// | ManPref             | "ManDress"      | 0            |
///
/// A component type without state; no scene needs an instance of it.
class PlayerPrefsManager : public tp::Component {
 public:
  /// The current level number, 0 to 9 ("Activity").
  static int ActivityPref();
  static void ActivityPref(int value);
  /// The highest level the player may choose ("UnlockedLevel").
  static int UnlockedActivityPref();
  static void UnlockedActivityPref(int value);
  static std::string EnvPref();
  static void EnvPref(const std::string& value);
  static std::string ModePref();
  static void ModePref(const std::string& value);
  static int BeardsCalculation();
  static void BeardsCalculation(int value);
  /// Accumulated cash; an absent key reads 1000 here.
  static int CashPref();
  static void CashPref(int value);
  static int CarStatus();
  static void CarStatus(int value);
  /// Index of the player's chosen outfit ("ManDress").
  static int ManPref();
  static void ManPref(int value);

  static void bind(tp::Binder<PlayerPrefsManager>&) {}
};
