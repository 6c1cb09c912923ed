// SPDX-License-Identifier: MIT
// The sim script reader: any bytes give a script or one clear error.
#include <stdexcept>

#include "app/sim_script.h"
#include "fuzz_support.h"
#include "platform/core/json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tp::fuzz::quietLog();
  try {
    tp::app::SimScript script = tp::app::SimScript::parse(tp::json::parse(tp::fuzz::text(data, size)));
    (void)script.watchedTexts();
    for (const tp::app::SimEvent& e : script.events()) (void)e.describe();
  } catch (const std::exception&) {
  }
  return 0;
}
