// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/reflect/arg_traits.h"
#include "platform/reflect/codec_fwd.h"

namespace tp {

/// A sound clip, named as in assets/audio/ ("door_open" for door_open.wav). An empty
/// name is no clip: playing it is silence. In scene data a clip is its name or null.
struct AudioClip {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const AudioClip&) const = default;
};

template <>
struct Codec<AudioClip> {
  static void read(const Json& j, AudioClip& v, LoadContext& cx);
  static Json write(const AudioClip& v, SaveContext&);
};

/// Operations taking a clip accept its name.
template <>
struct ArgTraits<AudioClip> {
  static constexpr ArgKind kind = ArgKind::String;
  static std::string typeName() { return "AudioClip"; }
  static AudioClip from(const Value& v) { return {std::get<std::string>(v)}; }
};

}  // namespace tp
