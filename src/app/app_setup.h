// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <optional>

namespace tp::app {

/// What both the windowed game and the sim need before the first scene.
struct Startup {
  std::optional<std::filesystem::path> dataDir;  // default: the XDG data folder
  bool offline = false;
  bool realDevices = false;  // SDL audio, espeak speech and the system browser
};

/// Opens the settings store and the analytics stream, and picks the audio,
/// speech and address-opening backends.
void startServices(const Startup& startup);
void stopServices();

}  // namespace tp::app
