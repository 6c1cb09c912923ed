// SPDX-License-Identifier: MIT
#include "flow/show_loadtext.h"

#include "interaction/letter_typing.h"
#include "platform/core/game_object.h"
#include "platform/reflect/registry.h"
#include "platform/ui/text.h"

// Typing runs as a sequence begun on activation: letters appear one by one, and a child object may
// be revealed at the end. The sentence travels by value, so editing the field midway leaves the
// running text unchanged.
void showLoadtext::onEnable() { startSequence("Showtext", Showtext(Sentence)); }

tp::Sequence showLoadtext::Showtext(std::string sentence) {
  LetterTyping typing(Dialogue, std::move(sentence), kPanelLetterSeconds);
  while (typing.typeDue()) co_await typing.nextLetter();
  // Reached only once no letter is due. Child indices count from 0, so a set flag needs at least
  // two children.
  if (show) node().child(1).gameObject().setActive(true);
}

void showLoadtext::bind(tp::Binder<showLoadtext>& b) {
  b.field("Dialogue", &showLoadtext::Dialogue).field("Sentence", &showLoadtext::Sentence).field("show", &showLoadtext::show);
}

TP_REGISTER_COMPONENT(showLoadtext);
