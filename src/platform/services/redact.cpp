// SPDX-License-Identifier: MIT
#include "platform/services/redact.h"

#include <cstdint>
#include <cstdio>

namespace tp::services {

// Folds the identifier byte by byte into a 32-bit hash, printed as eight zero-padded hex digits,
// so equal values give equal tags.
std::string redactIdentifier(std::string_view identifier) {
  if (identifier.empty()) return "[no id]";
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : identifier) {
    hash ^= c;
    hash *= 16777619u;
  }
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "[id #%08x]", static_cast<unsigned>(hash));
  return buffer;
}

}  // namespace tp::services
