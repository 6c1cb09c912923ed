// SPDX-License-Identifier: MIT
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/frame_scene.h"

namespace tp {

namespace gl {
class TextureCache;
class ShaderProgram;
}  // namespace gl

struct RenderStats {
  int drawCalls = 0;
  int itemsDrawn = 0;
  int itemsCulled = 0;
  int billboards = 0;
  int skinned = 0;
  int shadowCasters = 0;  // the shadow pass's counts stay out of the ones above
  int shadowDrawCalls = 0;
};

/// The forward renderer for 3D: sky, lit opaque meshes (instanced by mesh and
/// texture, frustum culled; model meshes uploaded on first use, skinned ones
/// drawn one by one with their joint matrices), unlit transparent meshes back
/// to front, particle billboards; one directional light with a shadow map
/// fitted to the view (3x3 filtered), ambient light and fog. Needs a current
/// GL context (GlWindow) for its whole life.
class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Builds shaders and meshes; false with `error` set when a shader fails.
  bool init(std::string& error);
  /// Clears the viewport to the background (or sky) and draws `scene`.
  void render(const FrameScene& scene, int width, int height);
  const RenderStats& stats() const { return stats_; }
  gl::TextureCache& textures() { return *textures_; }

 private:
  struct GpuMesh {
    unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0, skinBuffer = 0;
    int indexCount = 0;
    float radius = 0;
    bool closed = true;
  };
  struct Instance {
    float model[16];
    float color[4];
    float uv[4];
  };
  enum class Pass { Lit, Unlit, Shadow };
  void buildMesh(GpuMesh& m, const MeshData& data, const ModelMesh* skin);
  const GpuMesh& meshOf(const DrawItem& item);
  void drawSky(const FrameScene& scene);
  void drawShadowMap(const FrameScene& scene);
  void drawItems(const FrameScene& scene, const std::vector<const DrawItem*>& items, Pass pass, bool sortGroups);
  void drawSkinned(const FrameScene& scene, const DrawItem& item, gl::ShaderProgram& shader);
  void useMeshShader(gl::ShaderProgram& s, const FrameScene& scene, Pass pass);
  void drawBillboards(const FrameScene& scene);

  std::unique_ptr<gl::TextureCache> textures_;
  std::unique_ptr<gl::ShaderProgram> meshShader_, skinnedShader_, depthShader_, skinnedDepthShader_;
  std::unique_ptr<gl::ShaderProgram> skyShader_, billboardShader_;
  std::array<GpuMesh, primitiveTypeCount> meshes_{};
  std::map<std::uint64_t, GpuMesh> modelMeshes_;
  unsigned shadowTexture_ = 0, shadowFramebuffer_ = 0;
  glm::mat4 shadowMatrix_{1};
  bool shadowsDrawn_ = false;
  bool warnedJoints_ = false;
  unsigned instanceBuffer_ = 0;
  unsigned billboardVao_ = 0, billboardCorners_ = 0, billboardInstances_ = 0;
  unsigned emptyVao_ = 0;
  bool frontIsClockwise_ = false;
  RenderStats stats_;
  std::vector<Instance> instanceScratch_;
  std::vector<const DrawItem*> visible_;
};

}  // namespace tp
