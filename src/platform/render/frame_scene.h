// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/primitive_mesh.h"
#include "platform/render/texture.h"

namespace tp {

struct ModelMesh;

/// One mesh to draw: a model's mesh when `modelMesh` is set, else the
/// built-in `mesh`. A skinned one takes `jointCount` matrices from
/// FrameScene::joints at `jointOffset` (world space: `model` is not applied).
/// `texture` may be null (plain colour); it and the model mesh must outlive the frame.
struct DrawItem {
  PrimitiveType mesh = PrimitiveType::Box;
  const ModelMesh* modelMesh = nullptr;
  int jointOffset = 0;
  int jointCount = 0;
  glm::mat4 model{1};
  glm::vec4 color{1};
  const Texture* texture = nullptr;
  glm::vec2 uvOffset{0, 0};
  glm::vec2 uvScale{1, 1};
};

/// A camera-facing square (a particle).
struct Billboard {
  glm::vec3 position{0};
  float size = 1;
  glm::vec4 color{1};
};

/// Everything the renderer needs for one frame, in plain data: the render
/// model collects it from the scene, tests and benchmarks fill it by hand.
struct FrameScene {
  glm::mat4 view{1};
  glm::mat4 projection{1};
  glm::vec3 cameraPosition{0};
  glm::vec4 background{0.19f, 0.30f, 0.47f, 1};

  enum class Sky { Background, Gradient, Texture };
  Sky sky = Sky::Background;
  glm::vec4 skyTop{0.35f, 0.55f, 0.85f, 1};  // gradient top, or the texture's tint
  glm::vec4 skyHorizon{0.80f, 0.85f, 0.90f, 1};
  const Texture* skyTexture = nullptr;  // equirectangular

  glm::vec3 lightDirection{0.3f, -1, 0.4f};  // the way the light travels
  glm::vec3 lightColor{1, 0.96f, 0.9f};      // colour x intensity; 0 for no light
  glm::vec3 ambient{0.21f, 0.23f, 0.26f};

  bool fog = false;
  glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0.01f;

  /// The sun's shadow over what the camera sees (opaque items cast and receive it).
  bool shadows = true;

  std::vector<DrawItem> opaque;
  /// Alpha blended, unlit (sprites); drawn back to front after the opaque ones.
  std::vector<DrawItem> transparent;
  std::vector<Billboard> billboards;
  std::vector<glm::mat4> joints;
};

}  // namespace tp
