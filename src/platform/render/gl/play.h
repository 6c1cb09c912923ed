// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/gl/gl_window.h"

namespace tp {

/// How `trespass play` runs.
struct PlayOptions {
  std::string scene = "Splash";
  /// With frames > 0: run exactly that many frames of 1/60 s, then stop.
  int frames = 0;
  /// Written after the last frame (needs frames > 0; 1 frame when frames is 0).
  std::string screenshot;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  /// The debug overlay is on from the start.
  bool debugOverlay = false;
  GlApi api = GlApi::Auto;
  std::uint32_t seed = 1;
  bool help = false;
  /// Arguments this parser does not know, in order, for the caller's own options.
  std::vector<std::string> unparsed;
  /// Runs once the engine exists, before the first scene loads (services, stores).
  std::function<void()> beforeFirstScene;
  /// Runs each frame once the window's input is fed, just before the engine steps by `dt`
  /// (scripted input, recording).
  std::function<void(double dt)> beforeStep;
};

/// The options of `trespass play` that the window owns.
std::string playUsage();

/// Reads `args`; false with `error` set for a bad value. Unknown arguments go
/// to options.unparsed.
bool parsePlayOptions(const std::vector<std::string>& args, PlayOptions& options, std::string& error);

/// The game in a window: opens it (OpenGL ES 3.0, else desktop GL 3.3 core),
/// loads options.scene and runs frames until the window closes. Returns 0 on
/// a normal end, 1 when the window or GL cannot start (a clear message on
/// stderr; without a display it points to `trespass sim`), 3 when the scene
/// cannot load, 4 when the screenshot cannot be written.
int runWindowed(const PlayOptions& options);

}  // namespace tp
