// SPDX-License-Identifier: MIT
#pragma once
#include <functional>

namespace tp::os {

/// Whether the screen must stay on while the game runs (the splash and the ad bootstrap ask
/// for it). Off until asked; it stays as last set for the rest of the run.
void setKeepScreenAwake(bool awake);
bool keepScreenAwake();

/// The windowed layer's hook that applies the setting (SDL_DisableScreenSaver or
/// SDL_EnableScreenSaver). It is called at once with the current setting and then on every
/// change. Empty: none (sim and tests only hold the setting).
void setKeepScreenAwakeHook(std::function<void(bool awake)> hook);

}  // namespace tp::os
