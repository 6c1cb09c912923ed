// SPDX-License-Identifier: MIT
// What every fuzz target shares: a quiet log and text from the fuzzer's bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/log.h"

namespace tp::fuzz {

/// Drops every line: formatting them is the work, printing them would only slow the fuzzer.
class QuietLog : public LogSink {
 public:
  void write(const LogLine&) override {}
};

inline void quietLog() {
  static LogSink* sink = logging::addSink(std::make_unique<QuietLog>());
  (void)sink;
}

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace tp::fuzz
