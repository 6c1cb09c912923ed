// SPDX-License-Identifier: MIT
#include "flow/save_manager.h"

#include "platform/core/singleton.h"
#include "platform/reflect/registry.h"
#include "platform/store/player_prefs.h"

tp::Ref<SaveManager> SaveManager::instance_;

int SaveManager::Activity() const { return tp::PlayerPrefs::GetInt("Activity", 0); }
void SaveManager::Activity(int value) { tp::PlayerPrefs::SetInt("Activity", value); }

int SaveManager::Cash() const { return tp::PlayerPrefs::GetInt("Cash", 0); }
void SaveManager::Cash(int value) { tp::PlayerPrefs::SetInt("Cash", tp::PlayerPrefs::GetInt("Cash", 0) + value); }

void SaveManager::awake() {
  // While a live one is registered, a later copy stays in its scene unregistered.
  static_cast<void>(tp::singleton::takeIfFree(instance_, *this));
}

void SaveManager::bind(tp::Binder<SaveManager>& b) { b.op("Init", &SaveManager::Init); }

TP_REGISTER_COMPONENT(SaveManager);
