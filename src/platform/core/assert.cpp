// SPDX-License-Identifier: MIT
#include "platform/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace tp {

void assertionFailed(const char* condition, const char* message, const char* file, int line) {
  // Straight to stderr: the log's sinks may be part of what broke.
  std::fprintf(stderr, "%s:%d: engine invariant broken: %s (%s)\n", file, line, message, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace tp
