// SPDX-License-Identifier: MIT
#pragma once

namespace tp {

/// Binds a component type's fields, operations and sequences (registry.h).
/// Component headers name it for their static bind function; only the .cpp
/// that registers the type needs its definition.
template <class T>
class Binder;

}  // namespace tp
