// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <variant>

#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace tp {

/// The one argument of an operation called by name (event lists, delayed
/// calls, sim scripts, timelines).
using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>, Ref<Component>, glm::vec3>;

/// The kind of argument an operation takes.
enum class ArgKind { None, Bool, Int, Float, String, Object, Component, Node, Enum, Vec3 };

const char* argKindName(ArgKind kind);
/// The natural kind of a value (Object for both reference alternatives).
[[nodiscard]] ArgKind valueKind(const Value& value);
/// Whether a parameter of `kind` can take `value` (an int fills a float, a
/// name or number fills an enumeration, an object fills a component or node).
[[nodiscard]] bool accepts(ArgKind kind, const Value& value);

}  // namespace tp
