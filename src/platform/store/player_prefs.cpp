// SPDX-License-Identifier: MIT
#include "platform/store/player_prefs.h"

#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/background_job.h"
#include "platform/core/log.h"
#include "platform/store/data_dir.h"
#include "platform/store/settings_store.h"

namespace tp {
namespace {

/// A store opened ahead, with the lines its opening wrote.
struct Opened {
  std::unique_ptr<SettingsStore> store;
  std::vector<LogLine> lines;
};

struct Current {
  std::recursive_mutex mutex;  // recursive: transaction() runs the setters while holding it
  std::unique_ptr<SettingsStore> store;
  std::shared_ptr<BackgroundTask<Opened>> opening;  // the store to come, from openAhead
  // Its own thread rather than a worker's: it mostly waits on the disk, and a worker
  // waiting here would leave the first scene's reads to the loading thread.
  std::thread openingThread;
  int transactionDepth = 0;

  ~Current() {
    if (openingThread.joinable()) openingThread.join();  // a store opened ahead and never used
  }

  SettingsStore& get() {
    takeOpening();
    if (!store) store = std::make_unique<SettingsStore>();
    return *store;
  }

  /// Waits for a store being opened ahead (opening it here if its thread has not
  /// started yet) and makes it current; its lines are written now.
  void takeOpening() {
    if (!opening) return;
    Opened opened = std::exchange(opening, nullptr)->take();
    if (openingThread.joinable()) openingThread.join();
    logging::writeAll(opened.lines);
    store = std::move(opened.store);
  }
};

Current& current() {
  static Current c;
  return c;
}

/// Swaps in the store `make` gives unless a transaction on the old one is still running.
/// A store still being opened ahead is taken first, so that its lines come first.
template <class Make>
void replace(Make make) {
  Current& c = current();
  std::lock_guard lock(c.mutex);
  if (c.transactionDepth > 0) {
    error("settings: the store cannot be replaced inside a transaction; it stays as it was");
    return;
  }
  c.takeOpening();
  make(c);
}

/// The data folder made if missing; false (logged) when it cannot be, and the store then
/// lives in memory.
bool dataFolderReady(const std::filesystem::path& dataDir) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (!ec) return true;
  error("settings: could not create the data folder \"" + dataDir.string() + "\" (" + ec.message() +
        "); settings are kept in memory and will not be saved");
  return false;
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
  if (dataDir.empty() || !dataFolderReady(dataDir)) {
    useInMemory();
    return;
  }
  replace([&](Current& c) { c.store = std::make_unique<SettingsStore>(settingsFile(dataDir)); });
}

void PlayerPrefs::openAhead(const std::filesystem::path& dataDir) {
  if (dataDir.empty() || !dataFolderReady(dataDir)) {
    useInMemory();
    return;
  }
  replace([&](Current& c) {
    c.opening = std::make_shared<BackgroundTask<Opened>>([file = settingsFile(dataDir)] {
      logging::KeptLines kept;
      auto store = std::make_unique<SettingsStore>(file);
      return Opened{std::move(store), kept.take()};
    });
    try {
      c.openingThread = std::thread([job = c.opening] { job->runIfUnstarted(); });
    } catch (const std::system_error&) {  // no thread to be had: its first reader opens it
    }
  });
}

void PlayerPrefs::useInMemory() {
  replace([](Current& c) { c.store = std::make_unique<SettingsStore>(); });
}

void PlayerPrefs::awaitOpen() {
  std::lock_guard lock(current().mutex);
  current().takeOpening();
}

bool PlayerPrefs::inMemory() {
  std::lock_guard lock(current().mutex);
  return current().get().inMemory();
}

std::filesystem::path PlayerPrefs::file() {
  std::lock_guard lock(current().mutex);
  return current().get().file();
}

}  // namespace tp
