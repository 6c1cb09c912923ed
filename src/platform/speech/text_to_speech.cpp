// SPDX-License-Identifier: MIT
#include "platform/speech/text_to_speech.h"

#include <string>

#include "platform/audio/audio_system.h"
#include "platform/speech/speech_system.h"

namespace tp {

// Forwards each line to the engine in use, stamped with the audio clock's current time.
void TextToSpeech::speak(std::string_view text, std::string_view voiceName, float rate,
                         float pitch, float volume) {
  speech::ensureSystem();
  // The views are copied into strings, so they need not outlive this call.
  speech::engine().speak({std::string(text), std::string(voiceName), rate, pitch, volume},
                         audio::now());
}

}  // namespace tp
