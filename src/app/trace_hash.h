// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/log.h"

namespace tp::app {

/// A fingerprint of what the game did: every line it logs from its first frame on, with the
/// frame it came in. The lines of the driver itself ("sim: ", "play: ") are left out, so a
/// played game and its replay in the sim give the same hash when they went the same way.
class TraceHash : public LogSink {
 public:
  void write(const LogLine& line) override;
  std::uint64_t value() const { return hash_; }
  /// The value as 16 hexadecimal digits.
  std::string text() const;

 private:
  std::uint64_t hash_ = 14695981039346656037ull;  // FNV-1a offset basis
};

}  // namespace tp::app
