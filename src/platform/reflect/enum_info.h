// SPDX-License-Identifier: MIT
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace tp {

/// The member names of a registered enumeration, for scene files and calls.
struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> members;
  /// A set of bit flags: any combination of the members' bits is a value.
  bool flags = false;
  [[nodiscard]] std::optional<int> valueOf(std::string_view member) const;
  [[nodiscard]] std::string nameOf(int value) const;
  /// Whether `value` is one of the members (for flags, made of their bits
  /// only). Scene data and calls may give a number, and code indexes tables
  /// by these values, so a number outside them is refused.
  [[nodiscard]] bool holds(int value) const;
};

[[nodiscard]] const EnumInfo* findEnumInfo(std::type_index type);
/// Registers (or replaces) the names of an enumeration type.
const EnumInfo& addEnumInfo(std::type_index type, EnumInfo info);

}  // namespace tp
