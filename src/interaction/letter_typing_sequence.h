// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace tp {
class Text;
}

/// Seconds of scaled time per typed character in dialogue and objectives.
inline constexpr double kDialogueLetterSeconds = 0.04;

/// Types `sentence` into `label`: clears it, then appends one character at a
/// time to whatever the label holds at that moment, waiting
/// kDialogueLetterSeconds after each; finally writes the whole sentence and
/// ends one frame later. Start it as a sequence of the owning component.
tp::Sequence loadLetter(tp::Ref<tp::Text> label, std::string sentence);
