// SPDX-License-Identifier: MIT
#include "interaction/speech.h"

#include "platform/speech/text_to_speech.h"

// Gives every caller's line the same voice and speech settings.
void speakLine(std::string_view line) { tp::TextToSpeech::speak(line, kSpeechVoice, 1, 1, 1); }
