// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <string_view>

namespace tp::services {

/// A stand-in for an account value (ad unit, game or app identifier, key) in log lines:
/// "[id #1a2b3c4d]", a short hash that tells two values apart without showing either.
/// An empty value gives "[no id]".
std::string redactIdentifier(std::string_view identifier);

}  // namespace tp::services
