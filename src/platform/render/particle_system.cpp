// SPDX-License-Identifier: MIT
#include "platform/render/particle_system.h"

#include <functional>

#include "platform/core/engine.h"
#include "platform/reflect/registry.h"
#include "platform/render/render_world.h"

namespace tp {

// Connects the particle simulation to a scene object. awake registers the component with the
// render world, whose advance step drives it, and the enable and disable hooks start and clear the
// effect. The public settings are copied into the emitter at Play and again on every advance, so
// edits made while it runs take effect at the next step. bind exposes the settings and operations
// by name.
void ParticleSystem::Play() {
  // Seeding happens at the first Play, and a seed changed later has no effect. Further plays
  // continue the same random sequence instead of repeating it.
  if (!seeded_) {
    seeded_ = true;
    emitter_ = ParticleEmitter(seed ? seed : static_cast<std::uint32_t>(std::hash<std::string>{}(node().path())));
  }
  emitter_.settings = settings;
  emitter_.play();
}

void ParticleSystem::Stop() { emitter_.stop(); }

void ParticleSystem::Clear() { emitter_.clear(); }

void ParticleSystem::advance(double scaledDt, double unscaledDt) {
  emitter_.settings = settings;
  emitter_.advance(static_cast<float>(useUnscaledTime ? unscaledDt : scaledDt), node().position(), node().rotation());
}

void ParticleSystem::awake() { Engine::current().system<RenderWorld>().add(*this); }

void ParticleSystem::onEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::onDisable() {
  // Both calls are needed: stop leaves live particles in place, and clear leaves emission running.
  emitter_.stop();
  emitter_.clear();
}

void ParticleSystem::bind(Binder<ParticleSystem>& b) {
  using P = ParticleSystem;
  // Registers one member of the nested settings as a property of the component itself. F is
  // deduced from the member pointer, so getter and setter keep the field's exact type.
  auto setting = [&b](const char* name, auto EmissionSettings::*member) {
    using F = std::remove_reference_t<decltype(std::declval<EmissionSettings&>().*member)>;
    b.template property<F>(
        name, [member](const P& p) { return p.settings.*member; },
        [member](P& p, F v) { p.settings.*member = v; });
  };
  setting("duration", &EmissionSettings::duration);
  setting("looping", &EmissionSettings::looping);
  setting("rate", &EmissionSettings::rate);
  setting("burst", &EmissionSettings::burst);
  setting("lifetime", &EmissionSettings::lifetime);
  setting("speed", &EmissionSettings::speed);
  setting("size", &EmissionSettings::size);
  setting("color", &EmissionSettings::color);
  setting("fadeOut", &EmissionSettings::fadeOut);
  // The one property here whose name differs from its field; scene data must say "spread".
  setting("spread", &EmissionSettings::spreadDegrees);
  setting("direction", &EmissionSettings::direction);
  setting("gravity", &EmissionSettings::gravity);
  setting("maxParticles", &EmissionSettings::maxParticles);
  b.field("playOnAwake", &P::playOnAwake)
      .field("useUnscaledTime", &P::useUnscaledTime)
      .field("seed", &P::seed)
      .op("Play", &P::Play)
      .op("Stop", &P::Stop)
      .op("Clear", &P::Clear);
}

TP_REGISTER_COMPONENT(ParticleSystem);

}  // namespace tp
