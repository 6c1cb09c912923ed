// SPDX-License-Identifier: MIT
// A private X server (Xvfb) for tests that draw: started on a free display
// number, with Mesa's software GL, stopped when the test program ends.
#pragma once
#include <string>

namespace tp::testing {

class VirtualDisplay {
 public:
  enum class Status { Ready, NotInstalled, Failed };
  /// Starts Xvfb once per test program and points DISPLAY at it; `why` tells
  /// what went wrong otherwise.
  static Status ensure(std::string& why);
};

}  // namespace tp::testing
