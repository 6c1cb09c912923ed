// SPDX-License-Identifier: MIT
// Private to the nav module: printf-style formatting for log lines.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <string>

namespace tp {

__attribute__((format(printf, 1, 2))) inline std::string navText(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

}  // namespace tp
