// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class Material;
class SkinnedMeshRenderer;
}  // namespace tp

/// Dresses a character from a list of outfit materials and remembers the
/// choice between runs under "ManDress" (PlayerPrefsManager::ManPref).
///
/// Before the first frame it registers as `instance` (the newest one wins),
/// takes the own SkinnedMeshRenderer and, when `Status` is set, dresses the
/// stored outfit. Dressing replaces material slot `MaterialOIndex` of the
/// renderer with the outfit's material; the other slots stay as they were.
/// An outfit number outside `material`, or a slot the renderer does not
/// have, is refused with one error line and the character keeps its outfit
/// (a refused choice is not stored).
///
/// Scene data: {"type": "ChangeClothes", "material": ["<material>", ...],
///   "Status": true, "MaterialOIndex": 0}
class ChangeClothes : public tp::Component {
 public:
  /// The last ChangeClothes that started.
  static tp::Ref<ChangeClothes> instance;

  /// The outfits; an outfit's number is its index here.
  std::vector<std::shared_ptr<tp::Material>> material;
  /// Dress the stored outfit before the first frame.
  bool Status = false;
  /// The renderer's material slot that holds the outfit.
  int MaterialOIndex = 0;

  /// Dresses outfit `index` and stores it under "ManDress".
  void MaterialOutfit(int index);
  /// Dresses the stored outfit (0 when none was stored).
  void MaterialOutfitStart();

  void start() override;
  static void bind(tp::Binder<ChangeClothes>& b);

 private:
  /// False (after one error line naming the outfit and its `source`) when
  /// the outfit or the slot does not exist.
  bool dress(int index, std::string_view source);
  tp::Ref<tp::SkinnedMeshRenderer> render;
};
