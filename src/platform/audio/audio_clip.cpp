// SPDX-License-Identifier: MIT
#include "platform/audio/audio_clip.h"

#include "platform/reflect/field_codec.h"
#include "platform/core/json_text.h"

namespace tp {

// Converts a clip between scene data and AudioClip, with null and the empty name standing for each
// other; an empty string read in is therefore written back as null.
void Codec<AudioClip>::read(const Json& j, AudioClip& v, LoadContext& cx) {
  if (j.is_null()) {
    v.name.clear();
    return;
  }
  if (!j.is_string()) cx.fail("expected a clip name or null, got " + json::excerpt(j));
  v.name = j.get<std::string>();
}

Json Codec<AudioClip>::write(const AudioClip& v, SaveContext&) { return v.empty() ? Json(nullptr) : Json(v.name); }

}  // namespace tp
