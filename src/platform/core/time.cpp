// SPDX-License-Identifier: MIT
#include "platform/core/time.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace tp {
namespace {
// Routes the static accessors to the running engine's clock, or to a shared idle one when there is
// none. Inside a fixed step deltaTime() and time() read the fixed-step fields instead of the
// frame's.
Clock& clock() {
  static Clock idle;  // read when no engine runs
  return Engine::exists() ? Engine::current().clock() : idle;
}
}  // namespace

double Time::deltaTime() {
  const Clock& c = clock();
  return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
double Time::unscaledDeltaTime() { return clock().unscaledDeltaTime; }
double Time::time() { return clock().inFixedStep ? clock().fixedTime : clock().time; }
double Time::unscaledTime() { return clock().unscaledTime; }
double Time::fixedDeltaTime() { return clock().fixedDeltaTime; }
double Time::timeScale() { return clock().timeScale; }
// Negative scales become 0, and so does NaN, because max() keeps its first argument when the
// comparison fails.
void Time::setTimeScale(double scale) { clock().timeScale = std::max(0.0, scale); }
long long Time::frameCount() { return clock().frameCount; }

}  // namespace tp
