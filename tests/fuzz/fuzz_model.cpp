// SPDX-License-Identifier: MIT
// The model loader reads files, so each input goes through one scratch .glb.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "platform/reflect/load_context.h"
#include "platform/render/model.h"

namespace {

// Writes each input to a scratch file and loads it as a model. The path is built once and carries
// the process id, so fuzz processes running side by side do not overwrite each other's input.
const std::filesystem::path& scratchFile() {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("tp-fuzz-model-" + std::to_string(getpid()) + ".glb");
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tp::fuzz::quietLog();
  {
    // The inner scope closes the stream, so the bytes are flushed before the model is read.
    std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // Only LoadError counts as a normal refusal. Another exception type escapes and is reported as a
  // finding.
  try {
    auto model = tp::Model::read(scratchFile(), "Fuzz", "models/Fuzz.glb");
    (void)model;
  } catch (const tp::LoadError&) {
  }
  return 0;
}
