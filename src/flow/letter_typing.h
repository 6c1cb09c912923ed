// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <string_view>
#include <vector>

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
