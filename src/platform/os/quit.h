// SPDX-License-Identifier: MIT
#pragma once
#include <functional>

namespace tp::os {

/// Asks the app to quit: sets the flag that the main loop reads at the end of a frame, then
/// calls the quit callback (if any) once per request. Calls after the first, while the flag
/// is set, change nothing.
void requestQuit();

/// True once requestQuit() was called (until clearQuitRequest()).
bool quitRequested();

/// Drops a pending request (a new sim run, tests).
void clearQuitRequest();

/// The callback that requestQuit() calls, e.g. to wake the windowed loop. Empty: none.
void setQuitCallback(std::function<void()> callback);

}  // namespace tp::os
