// SPDX-License-Identifier: MIT
#include "interaction/letter_typing_sequence.h"

#include "flow/letter_typing.h"
#include "platform/ui/text.h"

tp::Sequence loadLetter(tp::Ref<tp::Text> label, std::string sentence) {
  label->text = "";
  for (const TypedLetter& letter : typedLetters(sentence)) {
    label->text = label->text + letter.text;
    co_await tp::wait(kDialogueLetterSeconds * letter.units);
  }
  label->text = sentence;
  co_await tp::nextFrame();
}
