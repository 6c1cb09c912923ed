// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/sequence.h"

/// One step of letter typing: a whole character (UTF-8 code point) and the
/// number of 16-bit text units it takes (2 above U+FFFF), which is how many
/// per-letter waits it is given. A stray byte that is not UTF-8 is its own
/// one-unit step.
struct TypedLetter {
  std::string text;
  int units = 1;
};

/// `sentence` split into letters for typing, in order.
std::vector<TypedLetter> typedLetters(std::string_view sentence);

/// Paces letter typing against scaled time from the moment it is made:
/// letter i is due once the units typed before it times `secondsPerUnit`
/// have passed, so a sentence of n units takes n x secondsPerUnit whatever
/// the frame rate (waits do not add up frame rounding), and a slow frame
/// types every letter that has come due.
class LetterPacer {
 public:
  explicit LetterPacer(double secondsPerUnit);
  /// Counts `units` more as typed; true when the next letter is not yet due,
  /// so the caller waits for wait() before it.
  bool typed(int units);
  /// Waits until the next letter is due.
  tp::WaitAwaiter wait() const;

 private:
  double start_;
  double secondsPerUnit_;
  long long units_ = 0;
};
