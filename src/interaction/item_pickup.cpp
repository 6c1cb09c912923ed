// SPDX-License-Identifier: MIT
#include "interaction/item_pickup.h"

#include <string>

#include "flow/game_manager.h"
#include "flow/player_prefs_manager.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"
#include "platform/render/particle_system.h"

// Reveals the object's children one by one, with GameManager's triggerCount as the index of the
// next item. start resets that shared count and rebuilds item1, so a list loaded earlier is
// replaced. Each itemsPlacing call then uses the same index in item1 and otherButns, which
// therefore have to be in matching order.
void itemPickup::start() {
  GameManager::instance->triggerCount = 0;
  item1.clear();
  for (tp::Node* child : node().children()) item1.emplace_back(&child->gameObject());
  const int level = PlayerPrefsManager::ActivityPref();
  if (level > kLastHidingLevel) return;
  for (auto& item : item1) {
    item->setActive(false);
    tp::log(std::to_string(level));
  }
}

void itemPickup::itemsPlacing() {
  int& count = GameManager::instance->triggerCount;
  const auto i = static_cast<size_t>(count);
  if (count < 0 || i >= item1.size() || i >= otherButns.size()) {
    tp::warning(gameObject().name() + "/itemPickup: no item " + std::to_string(count) + " to place");
    return;
  }
  item1[i]->setActive(true);
  otherButns[i]->setActive(false);
  count += 1;
  tp::log(std::to_string(count));
  particlez->play();
  // The count is already raised here: placing index 9 makes it 10, and 10 > 9 fires endEvent.
  if (count > kItems - 1) endEvent.invoke();
}

void itemPickup::bind(tp::Binder<itemPickup>& b) {
  b.field("item1", &itemPickup::item1)
      .field("otherButns", &itemPickup::otherButns)
      .field("particlez", &itemPickup::particlez)
      .field("endEvent", &itemPickup::endEvent);
  b.op("itemsPlacing", &itemPickup::itemsPlacing);
}

TP_REGISTER_COMPONENT(itemPickup);
