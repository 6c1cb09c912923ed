// SPDX-License-Identifier: MIT
#pragma once
#include <concepts>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "platform/tween/ease.h"

namespace tp {

/// One value of a tween argument table: a bool, a number, a string, a
/// 3-vector, an ease or loop type, or a callback.
class TweenValue {
 public:
  using Callback = std::function<void()>;

  TweenValue(bool v) : v_(v) {}
  TweenValue(int v) : v_(static_cast<double>(v)) {}
  TweenValue(float v) : v_(static_cast<double>(v)) {}
  TweenValue(double v) : v_(v) {}
  TweenValue(const char* v) : v_(std::string(v)) {}
  TweenValue(std::string v) : v_(std::move(v)) {}
  TweenValue(glm::vec3 v) : v_(v) {}
  TweenValue(EaseType v) : v_(v) {}
  TweenValue(LoopType v) : v_(v) {}
  template <class F>
    requires std::invocable<F&> && (!std::convertible_to<F, std::string>)
  TweenValue(F f) : v_(Callback(std::move(f))) {}

  std::optional<bool> boolean() const;
  std::optional<float> number() const;
  std::optional<glm::vec3> vec3() const;
  const std::string* string() const;
  const Callback* callback() const;
  std::optional<EaseType> easeType() const;  // from the enumeration or a name
  std::optional<LoopType> loopType() const;  // from the enumeration, a name or 0, 1, 2
  /// "a number", "a string 'x'"... for log lines.
  std::string describe() const;

 private:
  std::variant<bool, double, std::string, glm::vec3, EaseType, LoopType, Callback> v_;
};

/// The argument table of a tween: string keys (matched ignoring case) to values.
///
///   TweenArgs{{"scale", glm::vec3(2)}, {"time", 0.5f}, {"easeType", "easeInOutSine"}, {"looptype", "pingPong"}}
class TweenArgs {
 public:
  using Entry = std::pair<std::string, TweenValue>;

  TweenArgs() = default;
  TweenArgs(std::initializer_list<Entry> entries);

  /// Adds or replaces a key.
  TweenArgs& set(std::string key, TweenValue value);
  /// The value of `key`, or null.
  const TweenValue* find(std::string_view key) const;
  bool has(std::string_view key) const { return find(key) != nullptr; }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace tp
