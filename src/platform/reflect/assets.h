// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tp::assets {

/// The assets folder: $TP_ASSETS, else the one beside the executable's
/// share folder, else the source tree's ($TP_ASSETS is read once).
std::filesystem::path root();
void setRoot(std::filesystem::path root);
/// How many times setRoot has been called: while it stays the same, so does root().
[[nodiscard]] unsigned rootSettings();

/// Asset and scene names: letters, digits, '_' and '-' only, 1 to 64 of them.
/// A name is never used as a path.
[[nodiscard]] bool isValidName(std::string_view name);

/// assets/<kind>/<name><extension> when the name is valid and the file
/// exists; otherwise nothing (and one log line saying why).
[[nodiscard]] std::optional<std::filesystem::path> find(std::string_view kind, std::string_view name, std::string_view extension);

/// Parses assets/<kind>/<name>.json; throws LoadError naming the file
/// (RefusedFile when it is not valid JSON).
[[nodiscard]] nlohmann::json readJson(std::string_view kind, std::string_view name);
/// Parses `file`; throws as readJson, the message starting with `label` (an
/// empty `file` stands for a refused name).
[[nodiscard]] nlohmann::json readJsonFile(const std::filesystem::path& file, const std::string& label);

}  // namespace tp::assets
