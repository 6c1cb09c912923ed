// SPDX-License-Identifier: MIT
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

/// Entry `level` of a per-level table (task texts, activity objects, position
/// groups). A stored level without an entry (a corrupt store, or a level
/// number pushed past the last level) throws std::out_of_range naming the
/// table, so the callback guard logs one clear line and the game goes on.
template <class T>
T& levelEntry(std::vector<T>& table, int level, std::string_view tableName) {
  if (level < 0 || level >= static_cast<int>(table.size()))
    throw std::out_of_range("stored level " + std::to_string(level) + " has no entry in " + std::string(tableName) +
                            " (" + std::to_string(table.size()) + " entries)");
  return table[static_cast<size_t>(level)];
}

template <class T>
const T& levelEntry(const std::vector<T>& table, int level, std::string_view tableName) {
  return levelEntry(const_cast<std::vector<T>&>(table), level, tableName);
}
