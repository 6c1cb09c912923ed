// SPDX-License-Identifier: MIT
#include "enemy/spawner.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "flow/require.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/scene_loader.h"

namespace {

/// The templates a spawn may pick: all but the last, or the only one.
int pickableCount(int count) { return count > 1 ? count - 1 : count; }

// Stops start() with an error naming the field instead of handing an animator an empty controller.
const tp::AnimatorControllerAsset& requireAsset(const tp::AnimatorControllerAsset& asset, const char* field) {
  if (!asset) throw tp::MissingReference(std::string(field) + " is not set");
  return asset;
}

}  // namespace

// A bad index makes at() throw std::out_of_range; an empty slot is reported by its own name, such
// as characters[2].
tp::GameObject& SPAWNER::character(int index) {
  return requireField(characters.at(index), ("characters[" + std::to_string(index) + "]").c_str());
}

void SPAWNER::start() {
  const int count = static_cast<int>(characters.size());
  const int half = count / 2;
  // With five templates half is 2: 0 and 1 take F_anim, 2 keeps its own controller, 3 takes M_anim
  // and 4 is not touched. Assets are checked only when used, so M_anim may stay unset with fewer
  // than five.
  for (int i = 0; i < count - 1; ++i) {
    if (i == half) continue;
    tp::Animator& animator = requireComponent<tp::Animator>(character(i));
    animator.setController(i < half ? requireAsset(F_anim, "F_anim") : requireAsset(M_anim, "M_anim"));
  }
}

void SPAWNER::update() {
  if (characters.empty()) {
    // Said once: a spawner with nothing to spawn stops instead of failing every frame.
    tp::error(gameObject().name() + ": SPAWNER has no characters to spawn; it stops");
    setEnabled(false);
    return;
  }
  // Compared before this frame's time is added, and strictly: with both values at 0 the first
  // update only counts.
  if (timeCounter > randomTime) spawn();
  timeCounter += static_cast<float>(tp::Time::deltaTime());
}

void SPAWNER::spawn() {
  // The integer range excludes its upper end, so five templates give an index from 0 to 3, the
  // middle one included.
  tp::GameObject& original = character(tp::Random::range(0, pickableCount(static_cast<int>(characters.size()))));
  tp::Node& self = node();
  const glm::vec3 position = self.position() + self.right() * tp::Random::range(-1.0f, 1.0f);
  const float turn = tp::Random::range(-deviation, deviation);
  // Multiplying on the right turns the copy about the spawner's own y axis, so a tilted spawner
  // tilts its copies too.
  const glm::quat rotation = self.rotation() * glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0));
  tp::GameObject* copy = tp::SceneLoader::clone(original);
  // Even when clone() returns null the timer restarts below; otherwise update() would try again on
  // every frame.
  if (copy) copy->node().setPositionAndRotation(position, rotation);
  randomTime = static_cast<float>(tp::Random::range(1, 4));
  timeCounter = 0;
}

void SPAWNER::bind(tp::Binder<SPAWNER>& b) {
  b.field("characters", &SPAWNER::characters)
      .field("F_anim", &SPAWNER::F_anim)
      .field("M_anim", &SPAWNER::M_anim)
      .field("randomTime", &SPAWNER::randomTime)
      .field("timeCounter", &SPAWNER::timeCounter)
      .field("deviation", &SPAWNER::deviation);
}

TP_REGISTER_COMPONENT(SPAWNER);
