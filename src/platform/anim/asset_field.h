// SPDX-License-Identifier: MIT
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace tp {

/// A place in an asset file's JSON, for readers whose errors name the file
/// and the field: "animators/Door.json: layers[0].states[2].name: expected a
/// string, got 3". Every failure throws LoadError with that text.
class AssetField {
 public:
  AssetField(const nlohmann::json& json, std::string file, std::string path = {})
      : json_(&json), file_(std::move(file)), path_(std::move(path)) {}

  const nlohmann::json& json() const { return *json_; }
  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }

  bool has(std::string_view key) const;
  /// The member `key`; fails when this is not an object or has no such member.
  AssetField operator[](std::string_view key) const;
  /// Element `index` of an array.
  AssetField at(size_t index) const;
  /// The number of elements; fails when this is not an array.
  size_t size() const;
  /// Fails when this object has a member not in `keys` (catches typos).
  void allowOnly(std::initializer_list<std::string_view> keys) const;

  std::string string() const;
  float number() const;
  int integer() const;
  bool boolean() const;
  glm::vec3 vec3() const;

  /// Optional members: the fallback when absent, a failure when mistyped.
  std::string string(std::string_view key, std::string fallback) const;
  float number(std::string_view key, float fallback) const;
  int integer(std::string_view key, int fallback) const;
  bool boolean(std::string_view key, bool fallback) const;

  [[noreturn]] void fail(const std::string& message) const;

 private:
  const nlohmann::json* json_;
  std::string file_;
  std::string path_;
};

}  // namespace tp
