// SPDX-License-Identifier: MIT
#include "presentation/change_image.h"

#include "flow/require.h"
#include "platform/core/game_object.h"
#include "platform/reflect/registry.h"
#include "platform/render/mesh_renderer.h"
#include "presentation/own_material.h"

// Cycles a renderer's main texture through a list with a sequence that restarts itself by name.
// The renderer is stored before the sequence starts, because the sequence dereferences it.
void ChangeImage::onEnable() {
  meshRender = &requireComponent<tp::MeshRenderer>(gameObject());
  startSequence("MaterialChange");
}

tp::Sequence ChangeImage::MaterialChange() {
  for (std::size_t i = 0; i < albedotexture.size(); ++i) {
    co_await tp::wait(waitTime);
    setMainTexture(*meshRender, albedotexture[i]);
  }
  // An empty list skips the loop and its waits; this suspension keeps the restart from recurring
  // within the same frame.
  co_await tp::nextFrame();
  startSequence("MaterialChange");
}

void ChangeImage::bind(tp::Binder<ChangeImage>& b) {
  b.field("albedotexture", &ChangeImage::albedotexture).field("waitTime", &ChangeImage::waitTime);
  b.sequence("MaterialChange", &ChangeImage::MaterialChange);
}

TP_REGISTER_COMPONENT(ChangeImage);
