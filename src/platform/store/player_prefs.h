// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tp {

/// The process-wide stored settings that game components read and write.
///
/// Backed by one current SettingsStore (see there for the guarantees: every set is committed
/// at once, reads are never cached, a value read as the other type gives the default).
/// Until open() is called the current store lives in memory, so tests and tools never touch
/// the user's files by accident. Safe to call from any thread.
class PlayerPrefs {
 public:
  PlayerPrefs() = delete;

  /// The stored int, or `def` when the key is absent or holds a string.
  [[nodiscard]] static int GetInt(std::string_view key, int def = 0);
  static void SetInt(std::string_view key, int value);
  /// The stored string, or `def` when the key is absent or holds an int.
  [[nodiscard]] static std::string GetString(std::string_view key, std::string_view def = "");
  static void SetString(std::string_view key, std::string_view value);
  [[nodiscard]] static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);

  /// Runs `writes` (calls of the setters above) as one transaction: all of them are
  /// committed together or none is. Returns whether they were committed.
  static bool transaction(const std::function<void()>& writes);

  /// Makes "<dataDir>/settings.db" the current store, creating the folder when missing
  /// (the app passes defaultDataDir() or its --data-dir). An empty path, or a folder that
  /// cannot be created, gives an in-memory store; the latter is logged.
  static void open(const std::filesystem::path& dataDir);
  /// As open, with the file opened (and made, the first time) on a thread of its own
  /// while the program goes on: the first call that reads, writes or asks about the store waits
  /// for it, and the opening's log lines are written then.
  static void openAhead(const std::filesystem::path& dataDir);
  /// Waits for a store being opened ahead, so that nothing works on the data folder
  /// after this (the services' stop calls it).
  static void awaitOpen();
  /// Replaces the current store with an empty one in memory (tests, headless tools).
  static void useInMemory();
  /// True when the current store keeps nothing across runs.
  static bool inMemory();
  /// The current store's file (empty for a store asked to live in memory).
  static std::filesystem::path file();
};

}  // namespace tp
