// SPDX-License-Identifier: MIT
#include "interaction/letter_typing.h"

#include <string_view>

#include "platform/core/time.h"
#include "platform/ui/text.h"

namespace {

constexpr double kDueEpsilon = 1e-6;  // float time sums must not miss a due letter

/// Length of the UTF-8 sequence that starts with `lead`, 0 for a byte that
/// cannot start one.
int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

/// Length of the whole character at `i`; a stray byte that is not UTF-8 is a
/// character of its own.
int characterLength(std::string_view text, size_t i) {
  int length = sequenceLength(static_cast<unsigned char>(text[i]));
  bool whole = length > 0 && i + length <= text.size();
  for (int k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
  return whole ? length : 1;
}

}  // namespace

LetterTyping::LetterTyping(tp::Ref<tp::Text> label, std::string sentence, double secondsPerLetter)
    : label_(std::move(label)),
      sentence_(std::move(sentence)),
      start_(tp::Time::time()),
      secondsPerLetter_(secondsPerLetter) {
  for (size_t i = 0; i < sentence_.size();) {
    int length = characterLength(sentence_, i);
    letters_.push_back({sentence_.substr(i, length), length == 4 ? 2 : 1});
    i += length;
  }
  label_->text.clear();
}

double LetterTyping::due() const { return start_ + unitsTyped_ * secondsPerLetter_ - kDueEpsilon; }

bool LetterTyping::typeDue() {
  const double now = tp::Time::time();
  for (; next_ < letters_.size() && now >= due(); ++next_) {
    label_->text += letters_[next_].text;
    unitsTyped_ += letters_[next_].units;
  }
  if (next_ < letters_.size() || now < due()) return true;
  label_->text = sentence_;
  return false;
}

tp::WaitAwaiter LetterTyping::nextLetter() const { return tp::wait(due() + kDueEpsilon - tp::Time::time()); }

tp::Sequence loadLetter(tp::Ref<tp::Text> label, std::string sentence) {
  LetterTyping typing(std::move(label), std::move(sentence), kDialogueLetterSeconds);
  while (typing.typeDue()) co_await typing.nextLetter();
  co_await tp::nextFrame();
}
