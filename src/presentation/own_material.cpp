// SPDX-License-Identifier: MIT
#include "presentation/own_material.h"

#include "platform/core/game_object.h"
#include "platform/render/renderer.h"

// Gives callers a material they may change and turns a missing one into an exception that names
// the object, so setMainTexture can dereference the result without a null check of its own.
std::shared_ptr<tp::Material> ownMaterial(tp::Renderer& renderer) {
  std::shared_ptr<tp::Material> material = renderer.material();
  if (!material) throw tp::MissingReference("the renderer on '" + renderer.gameObject().name() + "' has no material");
  return material;
}

void setMainTexture(tp::Renderer& renderer, std::shared_ptr<tp::Texture> texture) {
  ownMaterial(renderer)->setTexture(tp::Material::mainTexture, std::move(texture));
}
