// SPDX-License-Identifier: MIT
#include "interaction/item_enable.h"

#include "interaction/letter_typing.h"
#include "platform/reflect/registry.h"
#include "platform/ui/text.h"

// Reveals a label two seconds after each activation and then types into it. The typing is started
// as a sequence of its own, so showLetter ends without waiting for it.
void ItemEnable::onEnable() { startSequence("showLetter"); }

tp::Sequence ItemEnable::showLetter() {
  co_await tp::wait(2);
  Dialogue->gameObject().setActive(true);
  startSequence("loadLetter", loadLetter(Dialogue, text));
}

void ItemEnable::bind(tp::Binder<ItemEnable>& b) {
  b.field("Dialogue", &ItemEnable::Dialogue).field("text", &ItemEnable::text);
  b.sequence("showLetter", &ItemEnable::showLetter);
}

TP_REGISTER_COMPONENT(ItemEnable);
