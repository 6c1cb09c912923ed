// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace tp {
class GameObject;
}

namespace tp::app {

/// The object at `path` in any live scene, or null.
GameObject* findLiveObject(const std::string& path);

/// One fact about the running game that a script can print or expect.
struct SimFact {
  enum class Kind { Active, Field, Setting, TimeScale, Analytics, Logged };
  Kind kind = Kind::TimeScale;
  std::string object;     // active, field
  std::string component;  // field
  std::string name;       // the field, the setting's key, the analytics event or the log text

  /// Reads {"fact": ..., ...}; throws std::runtime_error saying what is missing.
  static SimFact parse(const nlohmann::json& j);
  std::string describe() const;
};

/// Notes which of the texts that a script asks about appear in the game's log lines (the
/// sim's own "sim: " lines do not count).
class LogWatch : public LogSink {
 public:
  explicit LogWatch(std::vector<std::string> texts) : texts_(std::move(texts)), seen_(texts_.size(), false) {}
  void write(const LogLine& line) override;
  bool seen(const std::string& text) const;

 private:
  std::vector<std::string> texts_;
  std::vector<bool> seen_;
};

/// The fact's value now; `error` says why it cannot be read (no such object, field...).
struct FactValue {
  nlohmann::json value;
  std::string error;
};
FactValue readFact(const SimFact& fact, const LogWatch& watch);

/// Equal values; numbers compare within float precision (fields are often floats).
bool sameValue(const nlohmann::json& actual, const nlohmann::json& expected);

}  // namespace tp::app
