// SPDX-License-Identifier: MIT
#include "platform/store/player_prefs.h"

#include <memory>
#include <mutex>

#include "platform/core/log.h"
#include "platform/store/data_dir.h"
#include "platform/store/settings_store.h"

namespace tp {
namespace {

struct Current {
  std::recursive_mutex mutex;  // recursive: transaction() runs the setters while holding it
  std::unique_ptr<SettingsStore> store;
  int transactionDepth = 0;

  SettingsStore& get() {
    if (!store) store = std::make_unique<SettingsStore>();
    return *store;
  }
};

Current& current() {
  static Current c;
  return c;
}

/// Swaps in a new store unless a transaction on the old one is still running.
void replace(std::unique_ptr<SettingsStore> next) {
  Current& c = current();
  std::lock_guard lock(c.mutex);
  if (c.transactionDepth > 0) {
    error("settings: the store cannot be replaced inside a transaction; it stays as it was");
    return;
  }
  c.store = std::move(next);
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int def) {
  std::lock_guard lock(current().mutex);
  return current().get().getInt(key, def);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
  std::lock_guard lock(current().mutex);
  current().get().setInt(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
  std::lock_guard lock(current().mutex);
  return current().get().getString(key, def);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(current().mutex);
  current().get().setString(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) {
  std::lock_guard lock(current().mutex);
  return current().get().hasKey(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  std::lock_guard lock(current().mutex);
  current().get().deleteKey(key);
}

bool PlayerPrefs::transaction(const std::function<void()>& writes) {
  Current& c = current();
  std::lock_guard lock(c.mutex);
  ++c.transactionDepth;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{c.transactionDepth};
  return c.get().transaction(writes);
}

void PlayerPrefs::open(const std::filesystem::path& dataDir) {
  if (dataDir.empty()) {
    useInMemory();
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    error("settings: could not create the data folder \"" + dataDir.string() + "\" (" +
          ec.message() + "); settings are kept in memory and will not be saved");
    useInMemory();
    return;
  }
  replace(std::make_unique<SettingsStore>(settingsFile(dataDir)));
}

void PlayerPrefs::useInMemory() { replace(std::make_unique<SettingsStore>()); }

bool PlayerPrefs::inMemory() {
  std::lock_guard lock(current().mutex);
  return current().get().inMemory();
}

std::filesystem::path PlayerPrefs::file() {
  std::lock_guard lock(current().mutex);
  return current().get().file();
}

}  // namespace tp
