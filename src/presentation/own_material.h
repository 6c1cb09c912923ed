// SPDX-License-Identifier: MIT
#pragma once
#include <memory>

namespace tp {
class Material;
class Renderer;
class Texture;
}  // namespace tp

/// The renderer's own material: the renderer copies its shared material the
/// first time, so changes reach this object only and every other object with
/// that material keeps its look. Throws MissingReference when the renderer
/// has no material, so the result is never null.
[[nodiscard]] std::shared_ptr<tp::Material> ownMaterial(tp::Renderer& renderer);

/// Sets the main texture "_MainTex" of the renderer's own material.
void setMainTexture(tp::Renderer& renderer, std::shared_ptr<tp::Texture> texture);
