// SPDX-License-Identifier: MIT
#include "platform/render/renderer.h"

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/render/render_world.h"

namespace tp {

// Keeps a list of material slots and, beside it, one flag per slot telling whether that slot holds
// this renderer's own clone. material() and materials() go through ownSlot(), which clones on
// first read; assigning a slot clears its flag, so the next such read clones again.
std::shared_ptr<Material>& Renderer::ownSlot(std::size_t index) {
  std::shared_ptr<Material>& slot = slots_[index];
  if (!owned_[index] && slot) {
    slot = slot->clone();
    owned_[index] = true;
  }
  return slot;
}

// In frame 10 a renderer last seen in frame 9 or 10 counts. The initial -2 fails even at frame 0,
// where the bound is -1.
bool Renderer::isVisible() const { return seenInFrame_ >= Time::frameCount() - 1; }

std::shared_ptr<Material> Renderer::material() { return slots_.empty() ? nullptr : ownSlot(0); }

void Renderer::setMaterial(std::shared_ptr<Material> m) {
  if (slots_.empty()) {
    slots_.push_back(std::move(m));
    owned_.push_back(false);
  } else {
    slots_[0] = std::move(m);
    owned_[0] = false;
  }
}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return slots_.empty() ? nullptr : slots_[0]; }

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  for (std::size_t i = 0; i < slots_.size(); ++i) ownSlot(i);
  return slots_;
}

void Renderer::setMaterials(std::vector<std::shared_ptr<Material>> list) {
  slots_ = std::move(list);
  owned_.assign(slots_.size(), false);
}

void Renderer::awake() { Engine::current().system<RenderWorld>().add(*this); }

}  // namespace tp
