// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tp::json {

/// Deepest nesting of arrays and objects accepted from a file: far beyond any content, and
/// shallow enough that code walking a value recursively cannot run out of stack.
inline constexpr int kMaxDepth = 100;

/// Parses JSON, refusing input nested deeper than kMaxDepth before building it. Throws
/// nlohmann::json::exception for bad JSON and std::runtime_error for too deep a nesting.
nlohmann::json parse(std::istream& in);
nlohmann::json parse(std::string_view text);

/// One line of at most about `maxChars` characters showing `value`, cut with "..." when
/// longer; never builds the whole text of a large value first.
std::string excerpt(const nlohmann::json& value, std::size_t maxChars = 80);

}  // namespace tp::json
