// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/anim/animation_clip.h"

namespace tp {

class Model;
struct ModelClip;

/// A model's clip as the animator plays it: one curve per animated node
/// property, its path the node's path in the model under `prefix` (the child
/// of the animated object where the model's tree was spawned; "" for the
/// object itself). Translation keys of the skeleton's top joints are left
/// out, so a clip never moves the character (the game does).
[[nodiscard]] AnimationClip clipFromModel(const Model& model, const ModelClip& clip, const std::string& prefix, bool loop);

}  // namespace tp
