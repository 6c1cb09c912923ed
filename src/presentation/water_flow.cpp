// SPDX-License-Identifier: MIT
#include "presentation/water_flow.h"

#include "flow/require.h"
#include "platform/core/time.h"
#include "platform/reflect/registry.h"
#include "platform/render/mesh_renderer.h"
#include "presentation/own_material.h"

namespace {

// Scrolls a texture by elapsed time. start fetches the renderer's own material once and keeps it,
// so update changes the offset without another lookup.
constexpr float kRestartAbove = 10;
constexpr float kVerticalOffset = 0.5f;

}  // namespace

void WaterFlow::start() {
  mat = ownMaterial(requireComponent<tp::MeshRenderer>(gameObject()));
  y = mat->getTextureOffset(tp::Material::mainTexture).y;
}

void WaterFlow::update() {
  if (!mat) return;
  // Tested before the step, so a value just above 10 is still shown for one frame: 9.99 grows to
  // 10.01, and the next frame counts from 0.
  if (y > kRestartAbove) y = 0;
  y += speed * static_cast<float>(tp::Time::deltaTime());
  mat->setTextureOffset(tp::Material::mainTexture, {y, kVerticalOffset});
}

void WaterFlow::bind(tp::Binder<WaterFlow>&) {}

TP_REGISTER_COMPONENT(WaterFlow);
