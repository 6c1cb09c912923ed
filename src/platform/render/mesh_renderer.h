// SPDX-License-Identifier: MIT
#pragma once
#include "platform/render/primitive_mesh.h"
#include "platform/render/renderer.h"

namespace tp {

/// Draws one of the built-in meshes with the node's transform and material
/// slot 0 (colour, main texture with its offset and scale), lit.
class MeshRenderer : public Renderer {
 public:
  PrimitiveType mesh = PrimitiveType::Box;

  static void bind(Binder<MeshRenderer>& b);
};

/// A character's renderer with a list of material slots (outfits swap one of
/// them). Drawn as its stand-in mesh with the material of `displaySlot`.
class SkinnedMeshRenderer : public Renderer {
 public:
  PrimitiveType mesh = PrimitiveType::Capsule;
  int displaySlot = 0;

  static void bind(Binder<SkinnedMeshRenderer>& b);
};

/// Registers the mesh kind names ("Box", "Sphere", ...) for fields and operations.
template <class T>
void bindPrimitiveTypeNames(Binder<T>& b) {
  b.template enumeration<PrimitiveType>("PrimitiveType", {{"Box", PrimitiveType::Box},
                                                          {"Cube", PrimitiveType::Box},
                                                          {"Sphere", PrimitiveType::Sphere},
                                                          {"Capsule", PrimitiveType::Capsule},
                                                          {"Cylinder", PrimitiveType::Cylinder},
                                                          {"Plane", PrimitiveType::Plane},
                                                          {"Quad", PrimitiveType::Quad}});
}

}  // namespace tp
