// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/render/material.h"

namespace tp {

/// What every drawn component shares: an ordered list of material slots and
/// the `enabled` flag (a disabled renderer, or one on an inactive object, is
/// not drawn).
///
/// Materials come in two slots. sharedMaterial() is the slot as
/// assigned, usually an asset that other renderers use too: changing it changes
/// them all. material() gives this renderer its own copy the first time it is
/// read (and from then on the slot holds that copy, so sharedMaterial() returns
/// it too); changing it changes this renderer only.
class Renderer : public Component {
 public:
  /// Slot 0, this renderer's own copy; null when there is no material.
  std::shared_ptr<Material> material();
  void setMaterial(std::shared_ptr<Material> m);
  std::shared_ptr<Material> sharedMaterial() const;
  void setSharedMaterial(std::shared_ptr<Material> m) { setMaterial(std::move(m)); }

  /// Every slot, each this renderer's own copy (made on first read).
  std::vector<std::shared_ptr<Material>> materials();
  /// Replaces the slots; the given materials are used as they are.
  void setMaterials(std::vector<std::shared_ptr<Material>> list);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return slots_; }
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> list) { setMaterials(std::move(list)); }

  /// Whether the last view drawn (this frame's or the previous one's) had this
  /// renderer in it. Nothing is drawn in sim, so nothing is visible there.
  bool isVisible() const;

  void awake() override;

 protected:
  template <class T>
  static void bindRenderer(Binder<T>& b) {
    b.template property<std::shared_ptr<Material>>(
         "material", [](const T& r) { return r.sharedMaterial(); },
         [](T& r, std::shared_ptr<Material> m) { r.setMaterial(std::move(m)); })
        .template property<std::vector<std::shared_ptr<Material>>>(
            "materials", [](const T& r) { return r.sharedMaterials(); },
            [](T& r, std::vector<std::shared_ptr<Material>> list) { r.setMaterials(std::move(list)); });
  }

 private:
  std::shared_ptr<Material>& ownSlot(std::size_t index);
  std::vector<std::shared_ptr<Material>> slots_;
  std::vector<bool> owned_;  // slot i already holds this renderer's own copy
  long long seenInFrame_ = -2;  // the frame whose view last held it
  friend class RenderWorld;
};

}  // namespace tp
