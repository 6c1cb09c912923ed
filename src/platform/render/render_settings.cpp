// SPDX-License-Identifier: MIT
#include "platform/render/render_settings.h"

namespace tp {

// Restores the process-wide look. The values repeat the declarations' defaults, so change both
// together.
void RenderSettings::reset() {
  skybox.reset();
  skyHorizon = {0.80f, 0.85f, 0.90f, 1};
  fog = false;
  fogColor = {0.5f, 0.5f, 0.5f, 1};
  fogDensity = 0.01f;
  ambientLight = {0.21f, 0.23f, 0.26f, 1};
  shadows = true;
}

}  // namespace tp
