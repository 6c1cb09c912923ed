// SPDX-License-Identifier: MIT
// Private to the ui module.
#pragma once
#include <string_view>

namespace tp {

class Component;

/// `value` clamped to lo..hi; a value outside (or not a number) logs one
/// warning naming the component, its object, the field and the value.
float clampLogged(float value, float lo, float hi, const Component& owner, std::string_view field);

}  // namespace tp
