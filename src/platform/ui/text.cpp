// SPDX-License-Identifier: MIT
#include "platform/ui/text.h"

#include "platform/reflect/registry.h"

namespace tp {

// Describes a text label to the reflection layer and registers it as a component: the shared
// graphic part, the anchor names, three fields of its own and a SetText operation. Nothing is
// drawn here; UISystem::drawables copies the fields out on each call, so a change shows in the
// next list without any notification.
void Text::bind(Binder<Text>& b) {
  bindGraphic(b);
  b.enumeration<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                           {"UpperCenter", TextAnchor::UpperCenter},
                                           {"UpperRight", TextAnchor::UpperRight},
                                           {"MiddleLeft", TextAnchor::MiddleLeft},
                                           {"MiddleCenter", TextAnchor::MiddleCenter},
                                           {"MiddleRight", TextAnchor::MiddleRight},
                                           {"LowerLeft", TextAnchor::LowerLeft},
                                           {"LowerCenter", TextAnchor::LowerCenter},
                                           {"LowerRight", TextAnchor::LowerRight}})
      .field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("alignment", &Text::alignment)
      .op<std::string>("SetText", &Text::setText);
}

TP_REGISTER_COMPONENT(Text);

}  // namespace tp
