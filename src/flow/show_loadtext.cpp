// SPDX-License-Identifier: MIT
#include "flow/show_loadtext.h"

#include "flow/letter_typing.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace {

constexpr double kLetterSeconds = 0.1;

}  // namespace

void showLoadtext::onEnable() { startSequence("Showtext", Showtext(Sentence)); }

tp::Sequence showLoadtext::Showtext(std::string sentence) {
  Dialogue->text.clear();
  for (const TypedLetter& letter : typedLetters(sentence)) {
    Dialogue->text += letter.text;
    co_await tp::wait(kLetterSeconds * letter.units);
  }
  Dialogue->text = sentence;
  if (show) node().child(1).gameObject().setActive(true);
}

void showLoadtext::bind(tp::Binder<showLoadtext>& b) {
  b.field("Dialogue", &showLoadtext::Dialogue).field("Sentence", &showLoadtext::Sentence).field("show", &showLoadtext::show);
}

TP_REGISTER_COMPONENT(showLoadtext);
