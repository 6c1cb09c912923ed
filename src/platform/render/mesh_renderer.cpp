// SPDX-License-Identifier: MIT
#include "platform/render/mesh_renderer.h"

#include "platform/reflect/registry.h"

namespace tp {

void MeshRenderer::bind(Binder<MeshRenderer>& b) {
  bindPrimitiveTypeNames(b);
  b.field("mesh", &MeshRenderer::mesh);
  bindRenderer(b);
}

void SkinnedMeshRenderer::bind(Binder<SkinnedMeshRenderer>& b) {
  bindPrimitiveTypeNames(b);
  b.field("mesh", &SkinnedMeshRenderer::mesh).field("displaySlot", &SkinnedMeshRenderer::displaySlot);
  bindRenderer(b);
}

TP_REGISTER_COMPONENT(MeshRenderer);
TP_REGISTER_COMPONENT(SkinnedMeshRenderer);

}  // namespace tp
