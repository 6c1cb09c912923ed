// SPDX-License-Identifier: MIT
#include "interaction/letter_typing_sequence.h"

#include "flow/letter_typing.h"
#include "platform/ui/text.h"

// Shows a sentence character by character, pausing whenever the pacer asks for it. The final write
// replaces the label's whole text, including anything another writer mixed in.
tp::Sequence loadLetter(tp::Ref<tp::Text> label, std::string sentence) {
  label->text = "";
  LetterPacer pacer(kDialogueLetterSeconds);
  for (const TypedLetter& letter : typedLetters(sentence)) {
    label->text = label->text + letter.text;  // appends to whatever another writer left there
    if (pacer.typed(letter.units)) co_await pacer.wait();
  }
  label->text = sentence;
  co_await tp::nextFrame();
}
