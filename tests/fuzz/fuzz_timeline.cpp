// SPDX-License-Identifier: MIT
#include "fuzz_assets.h"
#include "platform/cutscene/timeline.h"

// Runs the input through Timeline::parse. A thrown error is a normal result, a crash is not.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tp::fuzz::readAsset(data, size, [](const nlohmann::json& j) {
    (void)tp::Timeline::parse(j, "Fuzz", "timelines/Fuzz.json");
  });
}
