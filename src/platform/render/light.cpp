// SPDX-License-Identifier: MIT
#include "platform/render/light.h"

#include "platform/core/engine.h"
#include "platform/reflect/registry.h"
#include "platform/render/render_world.h"

namespace tp {

// Adds a light to the current engine's RenderWorld when it awakes, and binds its type, colour and
// intensity to named fields, the type as one of two named values.
void Light::awake() { Engine::current().system<RenderWorld>().add(*this); }

void Light::bind(Binder<Light>& b) {
  b.enumeration<Type>("LightType", {{"Directional", Type::Directional}, {"Ambient", Type::Ambient}})
      .field("lightType", &Light::type)  // "type" names the component in scene files
      .field("color", &Light::color)
      .field("intensity", &Light::intensity);
}

TP_REGISTER_COMPONENT(Light);

}  // namespace tp
