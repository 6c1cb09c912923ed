// SPDX-License-Identifier: MIT
#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tp {

using Json = nlohmann::json;
class LoadContext;
class SaveContext;
class CloneContext;

/// How a field type reads from and writes to scene JSON. Headers declare
/// specialisations for their own field types here; the definitions, and the
/// built-in codecs, are in field_codec.h, which only .cpp files include.
/// A codec may also copy a value from an original to its clone
/// (static void copy(const T&, T&, CloneContext&)); one without goes through
/// its own write and read.
template <class T, class = void>
struct Codec;

}  // namespace tp
