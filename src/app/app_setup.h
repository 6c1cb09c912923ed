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
/// speech and address-opening backends; offline, it reports no internet.
void startServices(const Startup& startup);
/// Closes what startServices opened and takes back its offline report, so a
/// later start in the same process begins as a fresh one would.
void stopServices();

}  // namespace tp::app
