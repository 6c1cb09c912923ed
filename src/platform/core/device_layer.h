// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace tp {

class AudioBackend;
class SpeechEngine;
struct PlayOptions;

/// The code that needs a window, a sound device or a speech synthesiser (SDL2,
/// SDL2_mixer, SDL2_ttf, OpenGL, espeak-ng): the windowed game, the mixer backend and
/// the espeak engine. Each part fills its slot from its own static initialiser. The
/// game program keeps these parts in libtrespass-devices.so beside it and loads that
/// the first time a run asks for one, so that a headless run never maps those
/// libraries; test programs link the parts in and never load anything.
struct DeviceLayer {
  std::unique_ptr<AudioBackend> (*mixerBackend)() = nullptr;
  std::unique_ptr<SpeechEngine> (*espeakEngine)() = nullptr;
  std::string (*playUsage)() = nullptr;
  bool (*parsePlayOptions)(const std::vector<std::string>& args, PlayOptions& options,
                           std::string& error) = nullptr;
  int (*runWindowed)(const PlayOptions& options) = nullptr;

  bool complete() const { return mixerBackend && espeakEngine && playUsage && parsePlayOptions && runWindowed; }
};

namespace devices {

/// The slots the parts fill in as they start.
DeviceLayer& slots();
/// The parts there are, loading the module first when one is missing. A part the
/// caller needs may still be null: then `error` says why.
const DeviceLayer& layer(std::string& error);

/// The module's file name, looked for beside the program and then on the linker's path.
inline constexpr const char* kModuleName = "libtrespass-devices.so";

}  // namespace devices
}  // namespace tp
