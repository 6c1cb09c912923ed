// SPDX-License-Identifier: MIT
#include "flow/letter_typing.h"

#include "platform/core/time.h"

namespace {

/// Length of the UTF-8 sequence that starts with `lead`, 0 for a byte that
/// cannot start one.
int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::vector<TypedLetter> typedLetters(std::string_view sentence) {
  std::vector<TypedLetter> letters;
  size_t i = 0;
  while (i < sentence.size()) {
    int length = sequenceLength(static_cast<unsigned char>(sentence[i]));
    bool whole = length > 0 && i + length <= sentence.size();
    for (int k = 1; whole && k < length; ++k)
      whole = (static_cast<unsigned char>(sentence[i + k]) & 0xC0) == 0x80;
    if (!whole) length = 1;
    letters.push_back({std::string(sentence.substr(i, length)), length == 4 ? 2 : 1});
    i += length;
  }
  return letters;
}

namespace {
constexpr double kDueEpsilon = 1e-6;  // float time sums must not miss a due letter
}

LetterPacer::LetterPacer(double secondsPerUnit) : start_(tp::Time::time()), secondsPerUnit_(secondsPerUnit) {}

bool LetterPacer::typed(int units) {
  units_ += units;
  return tp::Time::time() < start_ + units_ * secondsPerUnit_ - kDueEpsilon;
}

tp::WaitAwaiter LetterPacer::wait() const { return tp::wait(start_ + units_ * secondsPerUnit_ - tp::Time::time()); }
