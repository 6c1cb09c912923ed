// SPDX-License-Identifier: MIT
#include "platform/render/gl/scene_renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/render/draw_bounds.h"
#include "platform/render/frustum.h"
#include "platform/render/model.h"
#include "platform/render/shadow_fit.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/shader.h"
#include "platform/render/gl/texture_cache.h"

namespace tp {
using namespace gl;

namespace {

// Skinned meshes take at most this many joints (uniform space on GLES 3.0).
constexpr int maxJoints = 48;
// Texels along each side of the square shadow map. The same number sets the viewport of the shadow
// pass, goes to sunShadowMatrix and gives the texel size in useMeshShader, 1/1024 of the map.
constexpr int shadowMapSize = 1024;
constexpr float shadowDistance = 32;  // metres ahead of the camera that receive shadows
constexpr float shadowReach = 30;     // casters this far towards the sun still cast

// Vertex stage for rigid and skinned meshes, in both the colour and the depth programs. The
// skinned build blends four joint matrices and takes them as going straight to world space, so
// iModel is not read there. iModel fills locations 3 to 6, one per column, which is why iColor
// starts at 7. The normal goes through the inverse transpose so that it stays perpendicular to the
// surface under uneven scale.
const char* meshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUv;
#ifdef SKINNED
layout(location = 9) in vec4 aJoints;
layout(location = 10) in vec4 aWeights;
uniform mat4 uJoints[MAX_JOINTS];
#endif
uniform mat4 uViewProjection;
uniform mat4 uShadowViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
void main() {
#ifdef SKINNED
  mat4 toWorld = aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
                 aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
#else
  mat4 toWorld = iModel;
#endif
  vec4 world = toWorld * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = transpose(inverse(mat3(toWorld))) * aNormal;
  vUv = aUv * iUv.zw + iUv.xy;
  vColor = iColor;
  vShadow = uShadowViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

// Fragment stage: texture times colour, then sun and ambient light, then fog. Points outside the
// shadow map count as fully lit, and the 0.0015 taken off the depth helps keep a surface from
// shadowing itself. Back faces turn their normal round, so open meshes are lit on both sides. Fog
// keeps exp(-d*d) of the surface colour: with density 0.1 at 10 units, d is 1 and about 37 percent
// remains.
const char* meshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowTexel;
uniform int uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamera;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
layout(location = 0) out vec4 fragColor;
// The share of sunlight that reaches this point: 3x3 taps, each filtered
// over four texels by the comparison sampler, so edges fade over ~4 texels.
float sunlight() {
  if (uShadows == 0) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float sum = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel * 1.5, p.z - 0.0015));
  return sum / 9.0;
}
void main() {
  vec4 base = texture(uTexture, vUv) * vColor;
  vec3 rgb = base.rgb;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float direct = max(dot(n, -uLightDirection), 0.0);
    if (direct > 0.0) direct *= sunlight();
    rgb *= uAmbient + uLightColor * direct;
  }
  if (uFog == 1) {
    float d = length(vWorld - uCamera) * uFogDensity;
    rgb = mix(uFogColor, rgb, clamp(exp(-d * d), 0.0, 1.0));
  }
  fragColor = vec4(rgb, base.a);
}
)";

// The shadow pass needs depth alone, which GL writes without help from the shader, so the body
// stays empty.
const char* depthFragment = R"(
void main() {}
)";

// One triangle covers the window without a vertex buffer: ids 0, 1 and 2 give (-1,-1), (3,-1) and
// (-1,3), and clipping cuts off what lies outside -1 to 1.
const char* skyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* skyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCamera;
uniform int uTextured;
uniform sampler2D uTexture;
uniform vec4 uTop;
uniform vec4 uHorizon;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCamera);
  if (uTextured == 1) {
    vec2 uv = vec2(atan(dir.x, dir.z) / 6.2831853 + 0.5, asin(clamp(dir.y, -1.0, 1.0)) / 3.1415927 + 0.5);
    fragColor = vec4(texture(uTexture, uv).rgb * uTop.rgb, 1.0);
  } else {
    float up = clamp(dir.y, -1.0, 1.0);
    vec3 below = uHorizon.rgb * 0.55;
    vec3 rgb = up >= 0.0 ? mix(uHorizon.rgb, uTop.rgb, pow(up, 0.6)) : mix(uHorizon.rgb, below, min(-up * 4.0, 1.0));
    fragColor = vec4(rgb, 1.0);
  }
}
)";

// Spreads the corner along the camera's right and up axes in world space, so the quad faces the
// view. Corners lie 0.5 from the centre on each axis, which makes iPositionSize.w the full edge
// length.
const char* billboardVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vLocal;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vec3 world = iPositionSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPositionSize.w;
  vLocal = aCorner;
  vColor = iColor;
  vWorld = world;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* billboardFragment = R"(
in vec2 vLocal;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCamera;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
layout(location = 0) out vec4 fragColor;
void main() {
  float alpha = vColor.a * (1.0 - smoothstep(0.25, 0.5, length(vLocal)));
  if (alpha <= 0.003) discard;
  vec3 rgb = vColor.rgb;
  if (uFog == 1) {
    float d = length(vWorld - uCamera) * uFogDensity;
    rgb = mix(uFogColor, rgb, clamp(exp(-d * d), 0.0, 1.0));
  }
  fragColor = vec4(rgb, alpha);
}
)";

// glUniform acts on the program in use, so s.use() must come first. uCamera is set here as well
// because the fog distance is measured from it.
void setFog(ShaderProgram& s, const FrameScene& scene) {
  glUniform1i(s.uniform("uFog"), scene.fog ? 1 : 0);
  glUniform3f(s.uniform("uFogColor"), scene.fogColor.r, scene.fogColor.g, scene.fogColor.b);
  glUniform1f(s.uniform("uFogDensity"), scene.fogDensity);
  glUniform3f(s.uniform("uCamera"), scene.cameraPosition.x, scene.cameraPosition.y, scene.cameraPosition.z);
}

/// Whether the world-to-window mapping keeps the handedness of the world at
/// the centre of the view: then triangles that wind counter-clockwise about
/// their outward normal appear clockwise on screen.
bool preservesHandedness(const glm::mat4& viewProjection) {
  glm::vec4 centre = glm::inverse(viewProjection) * glm::vec4(0, 0, 0, 1);
  float det = glm::determinant(glm::mat3(viewProjection));
  // A matrix and its negative map points to the same place but have determinants of opposite sign;
  // w changes sign with them, so the comparison gives the same answer for both. A usual
  // right-handed GL orthographic view has a negative determinant and w = 1, which gives false:
  // counter-clockwise stays the front.
  return (det > 0) == (centre.w > 0);
}

// Four floats go to iPositionSize and four to iColor; padding or a further field would break the
// layout that the attributes in init describe.
static_assert(sizeof(Billboard) == 8 * sizeof(float), "billboards are uploaded as they are");

// Records one float attribute in the bound vertex array, fed from the buffer bound to
// GL_ARRAY_BUFFER at the time of the call, so both must be bound first. A divisor of 1 moves the
// attribute on once per instance instead of once per vertex; a stride of 0 means tightly packed.
void attribute(GLuint index, int size, int stride, std::size_t offset, bool instanced) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(index, instanced ? 1 : 0);
}

}  // namespace

SceneRenderer::SceneRenderer() = default;

// Needs the GL context still current. GL ignores the name 0 when deleting, so objects whose name
// is still 0 need no test.
SceneRenderer::~SceneRenderer() {
  auto release = [](GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertexBuffer);
    glDeleteBuffers(1, &m.indexBuffer);
    glDeleteBuffers(1, &m.skinBuffer);
  };
  for (GpuMesh& m : meshes_) release(m);
  for (auto& [id, m] : modelMeshes_) release(m);
  glDeleteTextures(1, &shadowTexture_);
  glDeleteFramebuffers(1, &shadowFramebuffer_);
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteVertexArrays(1, &billboardVao_);
  glDeleteBuffers(1, &billboardCorners_);
  glDeleteBuffers(1, &billboardInstances_);
  glDeleteVertexArrays(1, &emptyVao_);
}

// Returns false at the first program that does not build, before any of the buffers and textures
// below are made. An incomplete shadow framebuffer is not a failure and only turns shadows off.
bool SceneRenderer::init(std::string& error) {
  meshShader_ = std::make_unique<ShaderProgram>();
  skinnedShader_ = std::make_unique<ShaderProgram>();
  depthShader_ = std::make_unique<ShaderProgram>();
  skinnedDepthShader_ = std::make_unique<ShaderProgram>();
  skyShader_ = std::make_unique<ShaderProgram>();
  billboardShader_ = std::make_unique<ShaderProgram>();
  // Goes in front of the shared mesh source. MAX_JOINTS sizes uJoints from the same constant that
  // drawItems checks, so the two limits stay equal.
  const std::string skinned = "#define SKINNED\n#define MAX_JOINTS " + std::to_string(maxJoints) + "\n";
  if (!meshShader_->build("mesh", meshVertex, meshFragment, error)) return false;
  if (!skinnedShader_->build("skinned mesh", skinned + meshVertex, meshFragment, error)) return false;
  if (!depthShader_->build("shadow", meshVertex, depthFragment, error)) return false;
  if (!skinnedDepthShader_->build("skinned shadow", skinned + meshVertex, depthFragment, error)) return false;
  if (!skyShader_->build("sky", skyVertex, skyFragment, error)) return false;
  if (!billboardShader_->build("billboard", billboardVertex, billboardFragment, error)) return false;
  textures_ = std::make_unique<TextureCache>();

  // Must exist before the first buildMesh, which ties this buffer to the vertex array of the mesh.
  glGenBuffers(1, &instanceBuffer_);
  for (int kind = 0; kind < primitiveTypeCount; ++kind)
    buildMesh(meshes_[kind], primitiveMesh(static_cast<PrimitiveType>(kind)), nullptr);

  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes lookups compare instead of returning depth, as sampler2DShadow requires: the result is 1
  // where the tested depth is at most the stored one, and 0 behind a caster.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  GLint previous = 0;
  // The window's framebuffer is not name 0 on some platforms, so the current binding is saved and
  // put back rather than assumed.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  // This framebuffer has no colour attachment, so colour drawing and reading are switched off for
  // it.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) {
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    shadowFramebuffer_ = 0;  // no shadows on this driver; everything else draws
  }

  glGenVertexArrays(1, &billboardVao_);
  glBindVertexArray(billboardVao_);
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenBuffers(1, &billboardCorners_);
  glBindBuffer(GL_ARRAY_BUFFER, billboardCorners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  attribute(0, 2, 0, 0, false);
  glGenBuffers(1, &billboardInstances_);
  glBindBuffer(GL_ARRAY_BUFFER, billboardInstances_);
  // Reads four floats starting at position, so the float behind it arrives as iPositionSize.w. The
  // buffer has no storage yet; drawBillboards fills it later under the same name, which keeps this
  // setup valid.
  attribute(1, 4, sizeof(Billboard), offsetof(Billboard, position), true);
  attribute(2, 4, sizeof(Billboard), offsetof(Billboard, color), true);
  glBindVertexArray(0);

  // A core profile cannot draw without a bound vertex array, so the sky, which has no attributes,
  // binds this empty one.
  glGenVertexArrays(1, &emptyVao_);
  checkError("SceneRenderer::init");
  return true;
}

// Uploads a mesh and records in m.vao what a draw needs: vertex data, the optional skin data, the
// index buffer and the per-instance attributes. A later draw just refills instanceBuffer_ and
// binds the array. It leaves vertex array 0 bound, so it must not run between binding an array and
// drawing with it.
void SceneRenderer::buildMesh(GpuMesh& m, const MeshData& data, const ModelMesh* skin) {
  m.indexCount = static_cast<int>(data.indices.size());
  m.radius = data.boundingRadius;
  m.closed = data.closed;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  attribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position), false);
  attribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal), false);
  attribute(2, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv), false);
  if (skin && skin->skinned()) {
    // Joints then weights, one vec4 each per vertex.
    std::vector<glm::vec4> both(skin->joints);
    // Weights start behind the last joint entry, at joints.size() * 16 bytes: 1600 for 100
    // vertices.
    both.insert(both.end(), skin->weights.begin(), skin->weights.end());
    glGenBuffers(1, &m.skinBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m.skinBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(both.size() * sizeof(glm::vec4)), both.data(),
                 GL_STATIC_DRAW);
    attribute(9, 4, sizeof(glm::vec4), 0, false);
    attribute(10, 4, sizeof(glm::vec4), skin->joints.size() * sizeof(glm::vec4), false);
  }
  glGenBuffers(1, &m.indexBuffer);
  // The index buffer binding is part of the vertex array's state, so it has to be made while m.vao
  // is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  // The instanced attributes come from one buffer that the meshes share. The matrix takes four
  // locations, one column of four floats each, 16 bytes apart.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (int column = 0; column < 4; ++column)
    attribute(3 + column, 4, sizeof(Instance), offsetof(Instance, model) + column * 4 * sizeof(float), true);
  attribute(7, 4, sizeof(Instance), offsetof(Instance, color), true);
  attribute(8, 4, sizeof(Instance), offsetof(Instance, uv), true);
  glBindVertexArray(0);
}

// Finds the GPU copy of an item's mesh: built-in shapes by type, model meshes by id. A model mesh
// is uploaded the first time it is asked for, often during culling, which needs its radius. Later
// items with the same id get that copy, so changed data under an old id is not picked up.
const SceneRenderer::GpuMesh& SceneRenderer::meshOf(const DrawItem& item) {
  if (!item.modelMesh) return meshes_[static_cast<int>(item.mesh)];
  auto [it, added] = modelMeshes_.try_emplace(item.modelMesh->id);
  if (added) buildMesh(it->second, item.modelMesh->data, item.modelMesh);
  return it->second;
}

// Draws a frame into the framebuffer bound on entry, in an order that matters: shadow map, clear,
// sky, opaque items, transparent items, billboards. The shadow pass uses visible_ and
// frontIsClockwise_ too, so both are set again for the camera after it. With a zero size it clears
// and stops.
void SceneRenderer::render(const FrameScene& scene, int width, int height) {
  stats_ = {};
  if (width > 0 && height > 0) drawShadowMap(scene);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys both the depth mask and the scissor box, so both are reset before it.
  glDepthMask(GL_TRUE);
  glClearColor(scene.background.r, scene.background.g, scene.background.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (width <= 0 || height <= 0) return;

  const glm::mat4 viewProjection = scene.projection * scene.view;
  frontIsClockwise_ = preservesHandedness(viewProjection);
  if (scene.sky != FrameScene::Sky::Background) drawSky(scene);

  Frustum frustum(viewProjection);
  // Fills visible_ with pointers into items, which must stay in place until drawItems has
  // returned. A mesh may be uploaded here even if its item is then culled.
  auto cull = [&](const std::vector<DrawItem>& items) {
    visible_.clear();
    for (const DrawItem& item : items) {
      if (frustum.intersectsSphere(drawCentre(item), drawRadius(item, meshOf(item).radius))) visible_.push_back(&item);
      else ++stats_.itemsCulled;
    }
  };

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  cull(scene.opaque);
  drawItems(scene, visible_, Pass::Lit, true);

  if (!scene.transparent.empty()) {
    cull(scene.transparent);
    // Back to front: farthest from the camera first.
    auto distance = [&](const DrawItem* d) {
      // The last column of the matrix is the item's origin. Squared distances sort the same way as
      // real ones and save the root.
      glm::vec3 offset = glm::vec3(d->model[3]) - scene.cameraPosition;
      return glm::dot(offset, offset);
    };
    std::stable_sort(visible_.begin(), visible_.end(),
                     [&](const DrawItem* a, const DrawItem* b) { return distance(a) > distance(b); });
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the framebuffer's stays at 1: source alpha 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent items are tested against the depth of the opaque ones but do not write their
    // own, so they cannot hide what is drawn after them.
    glDepthMask(GL_FALSE);
    drawItems(scene, visible_, Pass::Unlit, false);
    glDepthMask(GL_TRUE);
  }
  drawBillboards(scene);
  // Leaves culling, depth test and blending off for whatever draws next into the same framebuffer,
  // such as the UI.
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  textures_->collect();
  checkError("SceneRenderer::render");
}

// Renders the depth of the opaque items as seen from the sun. The flag goes down first, so after
// an early return useMeshShader turns shadows off instead of using the map of an earlier frame.
void SceneRenderer::drawShadowMap(const FrameScene& scene) {
  shadowsDrawn_ = false;
  // A black sun adds no direct light that a shadow could take away, so it skips the pass just like
  // a missing framebuffer or an empty list.
  if (!scene.shadows || !shadowFramebuffer_ || glm::length(scene.lightColor) <= 0 || scene.opaque.empty()) return;
  shadowMatrix_ = sunShadowMatrix(scene.view, scene.projection, scene.lightDirection, shadowDistance, shadowReach,
                                  shadowMapSize);
  // Culls against the sun's volume, not the camera's, so an item out of view can still throw its
  // shadow into it. Items left out here do not add to itemsCulled.
  Frustum frustum(shadowMatrix_);
  visible_.clear();
  for (const DrawItem& item : scene.opaque)
    if (frustum.intersectsSphere(drawCentre(item), drawRadius(item, meshOf(item).radius))) visible_.push_back(&item);
  stats_.shadowCasters = static_cast<int>(visible_.size());

  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, shadowMapSize, shadowMapSize);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Slope-scaled offset keeps lit faces from shadowing themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  // The winding depends on the matrix in use, here the sun's.
  frontIsClockwise_ = preservesHandedness(shadowMatrix_);
  drawItems(scene, visible_, Pass::Shadow, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Puts back just the framebuffer; render sets its own viewport after this call.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  shadowsDrawn_ = true;
}

// Runs right after the clear with depth test and depth writes off, so the depth buffer keeps its
// cleared value and later items paint over the sky.
void SceneRenderer::drawSky(const FrameScene& scene) {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  ShaderProgram& s = *skyShader_;
  s.use();
  glm::mat4 inverse = glm::inverse(scene.projection * scene.view);
  glUniformMatrix4fv(s.uniform("uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3f(s.uniform("uCamera"), scene.cameraPosition.x, scene.cameraPosition.y, scene.cameraPosition.z);
  // The Texture mode without a texture falls back to the gradient.
  bool textured = scene.sky == FrameScene::Sky::Texture && scene.skyTexture;
  glUniform1i(s.uniform("uTextured"), textured ? 1 : 0);
  glUniform4f(s.uniform("uTop"), scene.skyTop.r, scene.skyTop.g, scene.skyTop.b, scene.skyTop.a);
  glUniform4f(s.uniform("uHorizon"), scene.skyHorizon.r, scene.skyHorizon.g, scene.skyHorizon.b, 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textures_->get(textured ? scene.skyTexture : nullptr));
  glUniform1i(s.uniform("uTexture"), 0);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
}

// Sets the uniforms that stay the same for a whole pass; drawItems calls it once per program,
// ahead of the draws. It also leaves the program in use, which drawSkinned relies on for uJoints.
void SceneRenderer::useMeshShader(ShaderProgram& s, const FrameScene& scene, Pass pass) {
  s.use();
  const glm::mat4 viewProjection = pass == Pass::Shadow ? shadowMatrix_ : scene.projection * scene.view;
  glUniformMatrix4fv(s.uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniformMatrix4fv(s.uniform("uShadowViewProjection"), 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
  if (pass == Pass::Shadow) return;
  glUniform1i(s.uniform("uLit"), pass == Pass::Lit ? 1 : 0);
  // Normalising a zero vector would divide by zero, so a missing direction becomes straight down.
  glm::vec3 light = glm::length(scene.lightDirection) > 0 ? glm::normalize(scene.lightDirection) : glm::vec3(0, -1, 0);
  glUniform3f(s.uniform("uLightDirection"), light.x, light.y, light.z);
  glUniform3f(s.uniform("uLightColor"), scene.lightColor.r, scene.lightColor.g, scene.lightColor.b);
  glUniform3f(s.uniform("uAmbient"), scene.ambient.r, scene.ambient.g, scene.ambient.b);
  setFog(s, scene);
  glUniform1i(s.uniform("uTexture"), 0);
  glUniform1i(s.uniform("uShadowMap"), 1);
  glUniform1i(s.uniform("uShadows"), pass == Pass::Lit && shadowsDrawn_ ? 1 : 0);
  glUniform1f(s.uniform("uShadowTexel"), 1.0f / shadowMapSize);
  // The shadow map sits on unit 1. Unit 0 is made active again because the drawing code binds item
  // textures to whichever unit is active.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glActiveTexture(GL_TEXTURE0);
}

// Splits the items into rigid and skinned, then draws the rigid ones in instanced batches and the
// skinned ones singly, as each has its own joint matrices. With sortGroups, like items are brought
// together first for larger batches. Without it the rigid items keep the caller's order and just
// neighbours merge: meshes A A B A with one texture make three draw calls.
void SceneRenderer::drawItems(const FrameScene& scene, const std::vector<const DrawItem*>& input, Pass pass,
                              bool sortGroups) {
  if (input.empty()) return;
  std::vector<const DrawItem*> items;
  std::vector<const DrawItem*> skinned;
  for (const DrawItem* d : input) {
    // A skin past the joint limit is drawn at rest rather than not at all.
    if (d->jointCount > maxJoints && !warnedJoints_) {
      warnedJoints_ = true;
      warning("a skinned mesh has " + std::to_string(d->jointCount) + " joints; the renderer skins at most " +
              std::to_string(maxJoints) + ", so it is drawn at rest");
    }
    (d->jointCount > 0 && d->jointCount <= maxJoints ? skinned : items).push_back(d);
  }
  // A negative determinant means that the model matrix mirrors the mesh and so reverses its
  // winding.
  auto mirrored = [](const DrawItem* d) { return glm::determinant(glm::mat3(d->model)) < 0; };
  // Model ids are moved up past the primitive types so that the two ranges stay apart: id 0
  // becomes primitiveTypeCount, one above the last primitive.
  auto key = [&](const DrawItem* d) { return d->modelMesh ? d->modelMesh->id + primitiveTypeCount : std::uint64_t(d->mesh); };
  if (sortGroups) {
    std::sort(items.begin(), items.end(), [&](const DrawItem* a, const DrawItem* b) {
      if (key(a) != key(b)) return key(a) < key(b);
      if (a->texture != b->texture) return a->texture < b->texture;
      return mirrored(a) < mirrored(b);
    });
  }
  const bool shadow = pass == Pass::Shadow;

  if (!items.empty()) {
    ShaderProgram& s = shadow ? *depthShader_ : *meshShader_;
    useMeshShader(s, scene, pass);
    std::size_t begin = 0;
    while (begin < items.size()) {
      const DrawItem* first = items[begin];
      const bool flip = mirrored(first);
      std::size_t end = begin + 1;
      // Mesh, texture and winding are set per draw call, so a batch must agree on them. The rigid
      // depth pass samples no texture and lets a batch run across different ones.
      while (end < items.size() && key(items[end]) == key(first) && (shadow || items[end]->texture == first->texture) &&
             mirrored(items[end]) == flip)
        ++end;

      instanceScratch_.resize(end - begin);
      for (std::size_t i = begin; i < end; ++i) {
        Instance& inst = instanceScratch_[i - begin];
        const DrawItem& d = *items[i];
        std::memcpy(inst.model, glm::value_ptr(d.model), sizeof inst.model);
        std::memcpy(inst.color, glm::value_ptr(d.color), sizeof inst.color);
        inst.uv[0] = d.uvOffset.x;
        inst.uv[1] = d.uvOffset.y;
        inst.uv[2] = d.uvScale.x;
        inst.uv[3] = d.uvScale.y;
      }
      const GpuMesh& m = meshOf(*first);
      glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
      // Fresh storage for each batch lets the driver keep the old data for draws still under way.
      // The vertex arrays refer to the buffer by name and need no change.
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceScratch_.size() * sizeof(Instance)),
                   instanceScratch_.data(), GL_STREAM_DRAW);
      if (!shadow) glBindTexture(GL_TEXTURE_2D, textures_->get(first->texture));
      // A closed mesh hides its own back faces, so they can be dropped; an open one may be seen
      // from both sides.
      if (m.closed) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      // Mirroring swaps the front: with frontIsClockwise_ true, a mirrored batch gets GL_CCW and a
      // plain one GL_CW. This matters with culling off too, because the fragment stage turns
      // normals by gl_FrontFacing.
      glFrontFace((frontIsClockwise_ != flip) ? GL_CW : GL_CCW);
      glBindVertexArray(m.vao);
      glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(instanceScratch_.size()));
      if (shadow) {
        ++stats_.shadowDrawCalls;
      } else {
        ++stats_.drawCalls;
        stats_.itemsDrawn += static_cast<int>(end - begin);
      }
      begin = end;
    }
  }

  if (!skinned.empty()) {
    ShaderProgram& s = shadow ? *skinnedDepthShader_ : *skinnedShader_;
    // Uniform values belong to a program, so the skinned one needs its own set even in the same
    // pass.
    useMeshShader(s, scene, pass);
    for (const DrawItem* d : skinned) {
      drawSkinned(scene, *d, s);
      if (shadow) {
        ++stats_.shadowDrawCalls;
      } else {
        ++stats_.drawCalls;
        ++stats_.itemsDrawn;
        ++stats_.skinned;
      }
    }
  }
}

// Draws one skinned item as a single instance. Colour and uv still travel through the instance
// buffer, while the position comes from uJoints. The caller must have run useMeshShader on s and
// keeps out items past the joint limit.
void SceneRenderer::drawSkinned(const FrameScene& scene, const DrawItem& d, ShaderProgram& s) {
  // With offset 10 and 3 joints the frame must hold at least 13 matrices, or the upload below
  // would read past the end.
  TP_ASSERT(d.jointOffset >= 0 && static_cast<std::size_t>(d.jointOffset + d.jointCount) <= scene.joints.size(),
            "a skinned item takes joints the frame does not hold");
  Instance inst{};
  std::memcpy(inst.model, glm::value_ptr(d.model), sizeof inst.model);
  std::memcpy(inst.color, glm::value_ptr(d.color), sizeof inst.color);
  inst.uv[0] = d.uvOffset.x;
  inst.uv[1] = d.uvOffset.y;
  inst.uv[2] = d.uvScale.x;
  inst.uv[3] = d.uvScale.y;
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof inst, &inst, GL_STREAM_DRAW);
  glUniformMatrix4fv(s.uniform("uJoints"), d.jointCount, GL_FALSE, glm::value_ptr(scene.joints[d.jointOffset]));
  glBindTexture(GL_TEXTURE_2D, textures_->get(d.texture));
  const GpuMesh& m = meshOf(d);
  // Joint matrices may mirror; the first joint tells which way the skin winds.
  const bool flip = glm::determinant(glm::mat3(scene.joints[d.jointOffset])) < 0;
  if (m.closed) glEnable(GL_CULL_FACE);
  else glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace((frontIsClockwise_ != flip) ? GL_CW : GL_CCW);
  glBindVertexArray(m.vao);
  glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, 1);
}

// Draws the billboards in one instanced call, in list order, after the transparent items. The
// depth test is still on from render, so opaque items hide them; blending is set here because
// render enables it only when the frame has transparent items.
void SceneRenderer::drawBillboards(const FrameScene& scene) {
  if (scene.billboards.empty()) return;
  ShaderProgram& s = *billboardShader_;
  s.use();
  glm::mat4 viewProjection = scene.projection * scene.view;
  glm::mat4 cameraToWorld = glm::inverse(scene.view);
  // The first columns of the camera-to-world matrix are the camera's right and up axes in world
  // space. Normalising keeps a scale in the view matrix from changing the billboard size.
  glm::vec3 right = glm::normalize(glm::vec3(cameraToWorld[0]));
  glm::vec3 up = glm::normalize(glm::vec3(cameraToWorld[1]));
  glUniformMatrix4fv(s.uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3f(s.uniform("uRight"), right.x, right.y, right.z);
  glUniform3f(s.uniform("uUp"), up.x, up.y, up.z);
  setFog(s, scene);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(billboardVao_);
  glBindBuffer(GL_ARRAY_BUFFER, billboardInstances_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scene.billboards.size() * sizeof(Billboard)),
               scene.billboards.data(), GL_STREAM_DRAW);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(scene.billboards.size()));
  ++stats_.drawCalls;
  stats_.billboards = static_cast<int>(scene.billboards.size());
  glDepthMask(GL_TRUE);
}

}  // namespace tp
