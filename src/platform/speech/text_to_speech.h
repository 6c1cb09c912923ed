// SPDX-License-Identifier: MIT
#pragma once
#include <string_view>

namespace tp {

/// What game components call to say a line aloud. The line is spoken at once: it is
/// handed to the speech engine now (synthesis runs off the main thread) and plays as
/// soon as it is ready, after any line still being spoken. A voice is looked up by
/// name; an unknown name speaks with the default voice (logged once per name). Rate
/// and pitch are multipliers of normal (1), volume is 0..1.
class TextToSpeech {
 public:
  static void speak(std::string_view text, std::string_view voiceName, float rate = 1,
                    float pitch = 1, float volume = 1);
};

}  // namespace tp
