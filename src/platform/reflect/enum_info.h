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
  std::optional<int> valueOf(std::string_view member) const;
  std::string nameOf(int value) const;
};

const EnumInfo* findEnumInfo(std::type_index type);
/// Registers (or replaces) the names of an enumeration type.
const EnumInfo& addEnumInfo(std::type_index type, EnumInfo info);

}  // namespace tp
