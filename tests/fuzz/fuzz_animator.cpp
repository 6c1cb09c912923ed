// SPDX-License-Identifier: MIT
#include "fuzz_assets.h"
#include "platform/anim/animator_controller.h"

// Runs the input through AnimatorController::parse. Exceptions end in readAsset, so only crashes
// count as findings.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tp::fuzz::readAsset(data, size, [](const nlohmann::json& j) {
    (void)tp::AnimatorController::parse(j, "Fuzz", "animators/Fuzz.json");
  });
}
