// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace tp {
class Text;
}

/// Seconds of scaled time per typed character: dialogue and objectives type
/// fast, the level task panel and the front-end text slowly.
inline constexpr double kDialogueLetterSeconds = 0.04;
inline constexpr double kPanelLetterSeconds = 0.1;

/// Types a sentence into a text label letter by letter, against scaled time
/// counted from the moment it is made: a letter appears once the letters
/// before it have had their time, and the whole sentence stands once every
/// letter has. A sentence of n characters so takes n x secondsPerLetter at
/// any frame rate (waits do not add up rounding to frames), and a slow frame
/// types every letter that has come due. Each letter is appended to whatever
/// the label holds at that moment, so two typings on one label interleave and
/// the one that ends last leaves its sentence. Letters are whole UTF-8
/// characters; one above U+FFFF counts as two (two 16-bit text units).
///
///   LetterTyping typing(label, sentence, kPanelLetterSeconds);
///   while (typing.typeDue()) co_await typing.nextLetter();
class LetterTyping {
 public:
  /// Clears the label; the first typeDue() types the first letter.
  LetterTyping(tp::Ref<tp::Text> label, std::string sentence, double secondsPerLetter);

  /// Types every letter that has come due. Once the last one has had its
  /// time it writes the whole sentence and returns false.
  [[nodiscard]] bool typeDue();
  /// Waits until the next letter, or the end, is due.
  tp::WaitAwaiter nextLetter() const;

 private:
  struct Letter {
    std::string text;
    int units = 1;
  };
  double due() const;

  tp::Ref<tp::Text> label_;
  std::string sentence_;
  std::vector<Letter> letters_;
  size_t next_ = 0;
  long long unitsTyped_ = 0;
  double start_;
  double secondsPerLetter_;
};

/// The dialogue's typing ("loadLetter"): types `sentence` into `label` at
/// kDialogueLetterSeconds per character, then ends one frame later. Start it
/// as a sequence of the owning component.
tp::Sequence loadLetter(tp::Ref<tp::Text> label, std::string sentence);
