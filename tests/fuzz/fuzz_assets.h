// SPDX-License-Identifier: MIT
// One fuzz target per asset kind: the bytes as that asset's JSON.
#pragma once
#include <stdexcept>

#include "fuzz_support.h"
#include "platform/core/json_text.h"

namespace tp::fuzz {

/// Parses the bytes as JSON (deep nesting refused) and hands them to `read`; errors are
/// the expected answer to bad input, a crash is the fault.
template <class Read>
int readAsset(const std::uint8_t* data, std::size_t size, Read read) {
  quietLog();
  try {
    read(json::parse(text(data, size)));
  } catch (const std::exception&) {
  }
  return 0;
}

}  // namespace tp::fuzz
