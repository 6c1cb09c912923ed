// SPDX-License-Identifier: MIT
#include "flow/player_prefs_manager.h"

#include "platform/reflect/registry.h"
#include "platform/store/player_prefs.h"

using tp::PlayerPrefs;

// SaveManager::Activity() uses the same key and default, so both see one value. The setter does
// not check the range; LevelSelection::PlayLvl() does so before calling it.
int PlayerPrefsManager::ActivityPref() { return PlayerPrefs::GetInt("Activity", 0); }
void PlayerPrefsManager::ActivityPref(int value) { PlayerPrefs::SetInt("Activity", value); }

// Stored as given, too: the callers that raise it stop at kLastLevel, and LevelSelection clamps
// what it reads to the buttons it has.
int PlayerPrefsManager::UnlockedActivityPref() { return PlayerPrefs::GetInt("UnlockedLevel", 0); }
void PlayerPrefsManager::UnlockedActivityPref(int value) { PlayerPrefs::SetInt("UnlockedLevel", value); }

std::string PlayerPrefsManager::EnvPref() { return PlayerPrefs::GetString("CurrentEnv", ""); }
void PlayerPrefsManager::EnvPref(const std::string& value) { PlayerPrefs::SetString("CurrentEnv", value); }

std::string PlayerPrefsManager::ModePref() { return PlayerPrefs::GetString("ModePref", ""); }
void PlayerPrefsManager::ModePref(const std::string& value) { PlayerPrefs::SetString("ModePref", value); }

int PlayerPrefsManager::BeardsCalculation() { return PlayerPrefs::GetInt("Beards", 0); }
void PlayerPrefsManager::BeardsCalculation(int value) { PlayerPrefs::SetInt("Beards", value); }

// The setter replaces the amount, whereas SaveManager::Cash(value) adds to the same key: with 1000
// stored, 50 leaves 50 here but 1050 there.
int PlayerPrefsManager::CashPref() { return PlayerPrefs::GetInt("Cash", 1000); }
void PlayerPrefsManager::CashPref(int value) { PlayerPrefs::SetInt("Cash", value); }

// The key differs from the accessor's name. Changing the key string would make values already
// stored read as the default.
int PlayerPrefsManager::CarStatus() { return PlayerPrefs::GetInt("status", 0); }
void PlayerPrefsManager::CarStatus(int value) { PlayerPrefs::SetInt("status", value); }

int PlayerPrefsManager::ManPref() { return PlayerPrefs::GetInt("ManDress", 0); }
void PlayerPrefsManager::ManPref(int value) { PlayerPrefs::SetInt("ManDress", value); }

TP_REGISTER_COMPONENT(PlayerPrefsManager);
