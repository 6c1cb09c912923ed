// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"

namespace tp::test {

constexpr double kFrame = 0.125;  // exact in binary, so clip times add up exactly

inline AnimatorControllerAsset parseController(const char* json, const char* name = "Test") {
  return AnimatorController::parse(Json::parse(json), name, std::string("animators/") + name + ".json");
}

/// Angle in degrees between two rotations.
inline float angleBetween(glm::quat a, glm::quat b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

}  // namespace tp::test
