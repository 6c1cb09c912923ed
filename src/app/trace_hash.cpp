// SPDX-License-Identifier: MIT
#include "app/trace_hash.h"

#include <cstdio>

#include "platform/core/engine.h"

namespace tp::app {

// Folds each accepted log line, byte by byte, into a running 64-bit FNV-1a hash, so the content
// and the order of the lines both count; text() only formats the current value and may be called
// at any point.
void TraceHash::write(const LogLine& line) {
  if (!Engine::exists() || line.text.starts_with("sim: ") || line.text.starts_with("play: ")) return;
  const long long frame = Engine::current().clock().frameCount;
  if (frame == 0) return;  // start-up lines name folders and devices that differ between runs
  auto add = [this](unsigned char byte) {
    hash_ ^= byte;
    hash_ *= 1099511628211ull;  // FNV-1a prime
  };
  for (char c : std::to_string(frame)) add(static_cast<unsigned char>(c));
  add(' ');
  add(static_cast<unsigned char>(line.level));
  for (char c : line.text) add(static_cast<unsigned char>(c));
  add('\n');
}

std::string TraceHash::text() const {
  // Sixteen digits and the terminating null take 17 of the 20 bytes.
  char out[20];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash_));
  return out;
}

}  // namespace tp::app
