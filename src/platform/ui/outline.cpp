// SPDX-License-Identifier: MIT
#include "platform/ui/outline.h"

#include "platform/reflect/registry.h"

namespace tp {

// Makes the three effect settings bindable by name; the component only holds these values and
// draws nothing itself.
void Outline::bind(Binder<Outline>& b) {
  b.field("effectColor", &Outline::effectColor)
      .field("effectDistance", &Outline::effectDistance)
      .field("useGraphicAlpha", &Outline::useGraphicAlpha);
}

TP_REGISTER_COMPONENT(Outline);

}  // namespace tp
