// SPDX-License-Identifier: MIT
#include "presentation/change_clothes.h"

#include "flow/player_prefs_manager.h"
#include "flow/require.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/reflect/registry.h"
#include "platform/render/mesh_renderer.h"

// Puts one material of a list into one slot of the object's skinned mesh renderer. The stored
// index and an index passed by a caller both go through dress(), which checks everything before it
// changes anything. Only a caller's index that was accepted is written to the preferences.
// `instance` is shared by all components of this type and updated in start().
tp::Ref<ChangeClothes> ChangeClothes::instance;

void ChangeClothes::start() {
  tp::singleton::takeNewest(instance, *this);
  render = &requireComponent<tp::SkinnedMeshRenderer>(gameObject());
  if (Status) MaterialOutfitStart();
}

void ChangeClothes::MaterialOutfitStart() { dress(PlayerPrefsManager::ManPref(), " stored under \"ManDress\""); }

void ChangeClothes::MaterialOutfit(int index) {
  if (dress(index, "")) PlayerPrefsManager::ManPref(index);
}

bool ChangeClothes::dress(int index, std::string_view source) {
  // Fetched again on each call, so dressing does not rely on start() having run.
  render = &requireComponent<tp::SkinnedMeshRenderer>(gameObject());
  const std::size_t slotCount = render->sharedMaterials().size();
  const std::string who = "ChangeClothes on '" + gameObject().name() + "': ";
  // With 3 outfits, 0 to 2 pass while -1 and 3 are refused; an empty list refuses every index.
  if (index < 0 || static_cast<std::size_t>(index) >= material.size()) {
    tp::error(who + "outfit " + std::to_string(index) + std::string(source) + " is not one of the " +
              std::to_string(material.size()) + " outfits; the current outfit stays");
    return false;
  }
  if (MaterialOIndex < 0 || static_cast<std::size_t>(MaterialOIndex) >= slotCount) {
    tp::error(who + "MaterialOIndex " + std::to_string(MaterialOIndex) + " is not one of the renderer's " +
              std::to_string(slotCount) + " material slots; the current outfit stays");
    return false;
  }
  // The whole list is taken and set back, so the other slots keep their entries. With
  // MaterialOIndex 1 and index 2, slots[1] becomes material[2].
  std::vector<std::shared_ptr<tp::Material>> slots = render->materials();
  slots[static_cast<std::size_t>(MaterialOIndex)] = material[static_cast<std::size_t>(index)];
  render->setMaterials(std::move(slots));
  return true;
}

void ChangeClothes::bind(tp::Binder<ChangeClothes>& b) {
  b.field("material", &ChangeClothes::material)
      .field("Status", &ChangeClothes::Status)
      .field("MaterialOIndex", &ChangeClothes::MaterialOIndex);
  b.op("MaterialOutfit", &ChangeClothes::MaterialOutfit).op("MaterialOutfitStart", &ChangeClothes::MaterialOutfitStart);
}

TP_REGISTER_COMPONENT(ChangeClothes);
