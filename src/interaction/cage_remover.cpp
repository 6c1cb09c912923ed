// SPDX-License-Identifier: MIT
#include "interaction/cage_remover.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "camera/camera_shake.h"
#include "flow/game_manager.h"
#include "flow/require.h"
#include "interaction/dialogue_manager.h"
#include "platform/anim/animator.h"
#include "platform/physics/shape_colliders.h"
#include "platform/reflect/registry.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_marker.h"
#include "platform/ui/outline.h"

// Turns shark contact into damage on a fill bar and chooses what follows each bite. Two guards
// prevent repeated bites: the mesh collider, which update() restores by distance, and
// `sharkCheck`, which enabletrue() clears. Both must be reset before the next bite counts.
// cageHealth() then starts either the sequence that removes the cage's cues or the one that ends
// the level.
void cageRemover::awake() { Player = GameManager::instance->player; }

void cageRemover::update() {
  dist = glm::distance(Player->node().position(), node().position());
  // Runs every frame while the player is far off, and also switches on a collider that no bite had
  // disabled.
  if (dist > kRearmDistance) requireComponent<tp::MeshCollider>(gameObject()).setEnabled(true);
}

void cageRemover::onTriggerEnter(tp::Collider& other) {
  // `sharkCheck` true means a bite has already been taken, so further contacts are ignored until
  // enabletrue().
  if (!other.gameObject().compareTag("SharkFace") || sharkCheck) return;
  requireComponent<tp::MeshCollider>(gameObject()).setEnabled(false);
  requireComponent<tp::Animator>(*Player).play("ScubaBite");
  tp::Node& body = Player->node();
  // The effect is looked up by position, so it must stay the player's last child; the check keeps
  // the index from becoming -1.
  if (body.childCount() == 0) throw tp::MissingReference("the player has no child with the bite's particle effect");
  requireComponent<tp::ParticleSystem>(body.child(body.childCount() - 1).gameObject()).play();
  requireComponent<CameraShake>(*parentObj).shakes = true;
  sharkCheck = true;
  cageHealth();
}

void cageRemover::cageHealth() {
  setTriger->setActive(true);
  requireComponent<tp::BoxCollider>(*setTriger).setEnabled(true);
  DialogueManager::instance->ShowObjectives("Go towards hit point");
  // Read once, so both tests judge the fill from before this hit. At 0.5 the bar drops to 0.4 and
  // the task goes on.
  const float f = img->fillAmount();
  if (f > kLastBiteAbove) {
    img->setFillAmount(f - kBite);
    startSequence("nextTrigger", nextTrigger());
  } else if (f < kBite) {
    // A fill of 0.05 would give -0.05, so it is held at 0.
    img->setFillAmount(std::max(0.0f, f - kBite));  // the bar stops at empty
    startSequence("EndLevel", EndLevel());
  }
}

tp::Sequence cageRemover::nextTrigger() {
  co_await tp::nextFrame();
  // The marker may be absent, but the outline is required on the cage's own object.
  if (auto* marker = gameObject().getComponentInParent<tp::NavigationMarker>()) marker->setEnabled(false);
  requireComponent<tp::Outline>(gameObject()).setEnabled(false);
}

tp::Sequence cageRemover::EndLevel() {
  co_await tp::nextFrame();
  startEvnt.invoke();
  co_await tp::wait(1);
  endEvent.invoke();
}

// Clears only the flag; the collider returns through update() once the player is more than 10
// units away.
void cageRemover::enabletrue() {
  DialogueManager::instance->ShowObjectives("Go towards the cage");
  requireComponent<tp::Outline>(gameObject()).setEnabled(true);
  sharkCheck = false;
}

void cageRemover::bind(tp::Binder<cageRemover>& b) {
  b.field("parentObj", &cageRemover::parentObj)
      .field("setTriger", &cageRemover::setTriger)
      .field("img", &cageRemover::img)
      .field("startEvnt", &cageRemover::startEvnt)
      .field("endEvent", &cageRemover::endEvent)
      .field("sharkCheck", &cageRemover::sharkCheck);
  b.op("cageHealth", &cageRemover::cageHealth).op("enabletrue", &cageRemover::enabletrue);
  b.sequence("nextTrigger", &cageRemover::nextTrigger).sequence("EndLevel", &cageRemover::EndLevel);
}

TP_REGISTER_COMPONENT(cageRemover);
