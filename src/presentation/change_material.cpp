// SPDX-License-Identifier: MIT
#include "presentation/change_material.h"

#include "flow/require.h"
#include "platform/core/game_object.h"
#include "platform/reflect/registry.h"
#include "platform/render/mesh_renderer.h"
#include "presentation/own_material.h"

// Changes the main texture of the renderer on `model`, by a timed sequence or on request through
// changeMat(). Both use the reference taken here, so `model` must be set before enabling, and
// enabling must come before changeMat().
void ChangeMaterial::onEnable() {
  meshRender = &requireComponent<tp::MeshRenderer>(*model);
  startSequence("MaterialChange");
}

tp::Sequence ChangeMaterial::MaterialChange() {
  co_await tp::wait(waittime);
  setMainTexture(*meshRender, albedotexture);
  co_await tp::nextFrame();
}

// The texture is set before the destroy call because it is read from this component's own fields.
void ChangeMaterial::changeMat() {
  setMainTexture(*meshRender, albedotexture1);
  tp::GameObject::destroy(*gameObject().getComponent<ChangeMaterial>());
}

void ChangeMaterial::bind(tp::Binder<ChangeMaterial>& b) {
  b.field("albedotexture", &ChangeMaterial::albedotexture)
      .field("albedotexture1", &ChangeMaterial::albedotexture1)
      .field("model", &ChangeMaterial::model)
      .field("waittime", &ChangeMaterial::waittime);
  b.op("changeMat", &ChangeMaterial::changeMat);
  b.sequence("MaterialChange", &ChangeMaterial::MaterialChange);
}

TP_REGISTER_COMPONENT(ChangeMaterial);
