// SPDX-License-Identifier: MIT
#include "fuzz_assets.h"
#include "platform/render/material.h"

// Applies the input to a new Material each time, so no property carries over from one input to the
// next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tp::fuzz::readAsset(data, size, [](const nlohmann::json& j) {
    tp::Material material("Fuzz");
    material.apply(j, [] { return std::string("materials/Fuzz.json"); });
  });
}
