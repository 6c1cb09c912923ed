// SPDX-License-Identifier: MIT
#include "minigames/tilt_zones.h"

#include "platform/tween/tween.h"

// Turns a zone's preset into a linear rotation tween, with isLocal choosing whether the angles are
// local or in world space.
void tiltTo(tp::GameObject& tool, const TiltZone& zone) {
  (void)tp::Tween::rotateTo(tool, tp::TweenArgs{{"rotation", zone.rotation},
                                                {"easeType", tp::EaseType::Linear},
                                                {"time", kTiltSeconds},
                                                {"isLocal", zone.isLocal}});
}
