// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/sequence.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class Text;
}

/// Types one fixed text into a label of its own: each activation starts
/// "showLetter", which waits 2 seconds of scaled time, switches the label's
/// object on and types `text` into it at 0.04 s per character ("loadLetter").
///
/// Scene data: {"type": "ItemEnable", "Dialogue": <Text>, "text": "A key!"}
class ItemEnable : public tp::Component {
 public:
  tp::Ref<tp::Text> Dialogue;
  std::string text;

  void onEnable() override;
  static void bind(tp::Binder<ItemEnable>& b);

 private:
  tp::Sequence showLetter();
};
