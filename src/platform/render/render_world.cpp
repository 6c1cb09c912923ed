// SPDX-License-Identifier: MIT
#include "platform/render/render_world.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/guard.h"
#include "platform/core/time.h"
#include "platform/render/draw_bounds.h"
#include "platform/render/frustum.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/sprite_renderer.h"

namespace tp {

// Keeps lists of references to drawable components and turns them into one FrameScene per view.
// Components are put on a list by add; advance steps the particle effects, and collect refills the
// scene from renderers, sprites, lights, settings and particles in turn. Before a list is walked,
// compact drops the references that test false, because the loops in collect dereference without
// checking. Renderers pass through addRenderer, which chooses the model, skinned or primitive
// route and ends in push.
template <class T>
void RenderWorld::compact(std::vector<Ref<T>>& list) {
  std::erase_if(list, [](const Ref<T>& r) { return !r; });
}

void RenderWorld::add(Renderer& r) { renderers_.emplace_back(&r); }
void RenderWorld::add(SpriteRenderer& s) { sprites_.emplace_back(&s); }
void RenderWorld::add(Light& l) { lights_.emplace_back(&l); }
void RenderWorld::add(ParticleSystem& p) { particles_.emplace_back(&p); }

void RenderWorld::advance(double dt) {
  compact(particles_);
  // Without an engine there is no clock to ask, so effects on unscaled time get the same step as
  // the others.
  const double unscaled = Engine::exists() ? Engine::current().clock().unscaledDeltaTime : dt;
  // Copy: an effect's callbacks never run here, but keep the walk safe anyway.
  std::vector<Ref<ParticleSystem>> list = particles_;
  for (const Ref<ParticleSystem>& p : list)
    if (p && p->isActiveAndEnabled()) p->advance(dt, unscaled);
}

// Inactive and disabled effects count too; only references that test false are left out.
int RenderWorld::particleSystemCount() {
  compact(particles_);
  return static_cast<int>(particles_.size());
}

namespace {

bool drawsSomething(const Component& c) { return c.isActiveAndEnabled(); }

// A null material sets the colour alone and leaves the item's texture fields at their defaults.
void applyMaterial(const Material* material, DrawItem& item) {
  if (material) {
    item.color = material->color();
    item.texture = material->texture().get();
    item.uvOffset = material->textureOffset();
    item.uvScale = material->textureScale();
  } else {
    item.color = {1, 0, 1, 1};  // no material: magenta, so a missing one stands out
  }
}

// Sorting looks at the item's colour alpha alone: 0.99 goes to transparent, 1 to opaque.
// Transparency inside a texture has no influence here.
void push(const DrawItem& item, FrameScene& out) { (item.color.a < 0.999f ? out.transparent : out.opaque).push_back(item); }

/// A model mesh's own material unless the renderer gives one for all.
const Material* meshMaterial(const Model& model, const ModelMesh& mesh, const Material* override) {
  if (override) return override;
  // A negative or too large index falls back to the shared plain material. An entry in range that
  // holds null is returned as null, and applyMaterial then paints it magenta.
  if (mesh.material >= 0 && static_cast<std::size_t>(mesh.material) < model.materials.size())
    return model.materials[mesh.material].get();
  static const Material plain("Default");
  return &plain;
}

void addModel(const MeshRenderer& r, const Material* override, FrameScene& out) {
  const glm::mat4 world = r.node().localToWorld();
  r.model->visitMeshes(r.modelNode(), r.subtree, [&](const ModelMesh& mesh, const glm::mat4& relative) {
    DrawItem item;
    item.modelMesh = &mesh;
    // The mesh's transform within the model applies first, then the object's place in the world;
    // the order cannot be swapped.
    item.model = world * relative;
    applyMaterial(meshMaterial(*r.model, mesh, override), item);
    push(item, out);
  });
}

void addSkinned(const SkinnedMeshRenderer& r, const Material* override, FrameScene& out) {
  int node = r.modelNode();
  if (node < 0) return;
  // All skinned renderers share one joint array, so the start must be noted before the matrices
  // are added. With 40 already there and 25 added, offset is 40 and count 25.
  const int offset = static_cast<int>(out.joints.size());
  r.jointMatrices(out.joints);
  const int count = static_cast<int>(out.joints.size()) - offset;
  for (int m : r.model->nodes[node].meshes) {
    const ModelMesh& mesh = r.model->meshes[m];
    DrawItem item;
    item.modelMesh = &mesh;
    item.model = r.node().localToWorld();
    // A node may also hold meshes without skin data; those keep the default joint fields and are
    // placed by the model matrix alone.
    if (mesh.skinned() && count > 0) {
      item.jointOffset = offset;
      item.jointCount = count;
    }
    applyMaterial(meshMaterial(*r.model, mesh, override), item);
    push(item, out);
  }
}

/// Whether any of `items` from `first` on is in view, by the renderer's own test.
bool inView(const Frustum& frustum, const std::vector<DrawItem>& items, std::size_t first) {
  for (std::size_t i = first; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    const float radius = item.modelMesh ? item.modelMesh->data.boundingRadius : primitiveMesh(item.mesh).boundingRadius;
    if (frustum.intersectsSphere(drawCentre(item), drawRadius(item, radius))) return true;
  }
  return false;
}

void addRenderer(Renderer& r, FrameScene& out) {
  const auto& slots = r.sharedMaterials();
  auto slotMaterial = [&](std::size_t slot) -> const Material* {
    // A slot past the end uses the last material: with two materials, slot 5 gives the second. An
    // empty list gives null.
    return slot < slots.size() ? slots[slot].get() : (slots.empty() ? nullptr : slots.back().get());
  };
  DrawItem item;
  if (auto* m = dynamic_cast<MeshRenderer*>(&r)) {
    // A model takes precedence over the primitive mesh. With no materials set, the null override
    // lets each model mesh use its own; otherwise slot 0 covers them all.
    if (m->model) return addModel(*m, slots.empty() ? nullptr : slotMaterial(0), out);
    item.mesh = m->mesh;
    applyMaterial(slotMaterial(0), item);
  } else if (auto* s = dynamic_cast<SkinnedMeshRenderer*>(&r)) {
    // Clamping must come before the cast, since a negative slot would become a huge unsigned
    // number and pick the last material instead of the first.
    std::size_t slot = static_cast<std::size_t>(std::max(0, s->displaySlot));
    if (s->model) return addSkinned(*s, slots.empty() ? nullptr : slotMaterial(slot), out);
    item.mesh = s->mesh;
    applyMaterial(slotMaterial(slot), item);
  } else {
    return;
  }
  item.model = r.node().localToWorld();
  push(item, out);
}

}  // namespace

// Refills a scene that may be reused between frames, so the lists are cleared first. Draw items
// hold plain pointers to textures and model meshes, which must outlive the use of the scene.
void RenderWorld::collect(const ViewParams& view, FrameScene& out) {
  out.view = view.view;
  out.projection = view.projection;
  out.cameraPosition = view.position;
  out.background = view.background;
  out.opaque.clear();
  out.transparent.clear();
  out.billboards.clear();
  out.joints.clear();
  out.shadows = RenderSettings::shadows;

  compact(renderers_);
  const Frustum frustum(view.projection * view.view);
  const long long frame = Time::frameCount();
  for (const Ref<Renderer>& r : renderers_) {
    if (!drawsSomething(*r)) continue;
    // The sizes before the call mark where this renderer's items begin, so inView tests those
    // alone. Items out of view stay in the lists; the test only decides whether seenInFrame_ is
    // updated.
    const std::size_t opaque = out.opaque.size(), transparent = out.transparent.size();
    addRenderer(*r, out);
    if (inView(frustum, out.opaque, opaque) || inView(frustum, out.transparent, transparent)) r->seenInFrame_ = frame;
  }

  compact(sprites_);
  for (const Ref<SpriteRenderer>& s : sprites_) {
    if (!drawsSomething(*s)) continue;
    DrawItem item;
    item.mesh = PrimitiveType::Quad;
    // The scale is applied in the sprite's local space, before its node's transform, and stretches
    // the 1x1 quad to the sprite's size.
    item.model = glm::scale(s->node().localToWorld(), glm::vec3(s->size(), 1));
    item.color = s->color;
    item.texture = s->sprite.get();
    // Sprites skip push and count as transparent even at full alpha.
    out.transparent.push_back(item);
  }

  // Lights: the brightest directional one, ambient from the settings and lights.
  compact(lights_);
  glm::vec3 ambient = glm::vec3(RenderSettings::ambientLight);
  const Light* sun = nullptr;
  // Starting below zero lets even a black light with power 0 be chosen when there is no other.
  float sunPower = -1;
  for (const Ref<Light>& l : lights_) {
    if (!drawsSomething(*l)) continue;
    glm::vec3 c = glm::vec3(l->color) * l->intensity;
    if (l->type == Light::Type::Ambient) {
      // Ambient lights add up, while the others compete by summed colour times intensity. White at
      // 0.5 scores 1.5 and beats (1, 0.2, 0.2) at 1, which scores 1.4; on a tie the earlier light
      // stays.
      ambient += c;
    } else if (float power = c.r + c.g + c.b; power > sunPower) {
      sun = l.get();
      sunPower = power;
    }
  }
  if (sun) {
    out.lightDirection = sun->node().forward();
    out.lightColor = glm::vec3(sun->color) * sun->intensity;
  } else {
    // With no sun in the scene, a fixed light slanting downwards keeps objects shaded.
    out.lightDirection = glm::normalize(glm::vec3(0.3f, -1, 0.5f));
    out.lightColor = glm::vec3(0.9f);
  }
  out.ambient = ambient;

  // Sky and fog.
  out.sky = FrameScene::Sky::Background;
  out.skyTexture = nullptr;
  // Without a skybox the two sky colours keep their earlier values, so the sky mode must be
  // checked before they are read.
  if (const auto& sky = RenderSettings::skybox) {
    out.skyTop = sky->color();
    out.skyHorizon = RenderSettings::skyHorizon;
    out.skyTexture = sky->texture().get();
    out.sky = out.skyTexture ? FrameScene::Sky::Texture : FrameScene::Sky::Gradient;
  }
  out.fog = RenderSettings::fog;
  out.fogColor = RenderSettings::fogColor;
  out.fogDensity = RenderSettings::fogDensity;

  compact(particles_);
  for (const Ref<ParticleSystem>& p : particles_) {
    if (!drawsSomething(*p)) continue;
    const bool fade = p->settings.fadeOut;
    for (const Particle& particle : p->emitter().particles()) {
      glm::vec4 c = particle.color;
      // Alpha falls in a straight line with age: 0.8 at age 1 of 4 becomes 0.6. The lifetime check
      // avoids dividing zero by zero for a particle just emitted with lifetime 0.
      if (fade && particle.lifetime > 0) c.a *= 1 - particle.age / particle.lifetime;
      out.billboards.push_back({particle.position, particle.size, c});
    }
  }
}

}  // namespace tp
