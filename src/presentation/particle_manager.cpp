// SPDX-License-Identifier: MIT
#include "presentation/particle_manager.h"

#include "platform/reflect/registry.h"
#include "platform/render/particle_system.h"

// Starts a particle effect for event calls. partPlayLoop goes through partPlay, so a change there
// alters both ops, and neither sets looping on the effect.
void particleManager::partPlay(tp::ParticleSystem& part) { part.Play(); }

void particleManager::partPlayLoop(tp::ParticleSystem& part) { partPlay(part); }

void particleManager::bind(tp::Binder<particleManager>& b) {
  b.op("partPlay", &particleManager::partPlay).op("partPlayLoop", &particleManager::partPlayLoop);
}

TP_REGISTER_COMPONENT(particleManager);
