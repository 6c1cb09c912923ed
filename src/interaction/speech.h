// SPDX-License-Identifier: MIT
#pragma once
#include <string_view>

/// The voice every spoken line asks for.
inline constexpr std::string_view kSpeechVoice = "Microsoft Zira Desktop";

/// Speaks `line` at once with kSpeechVoice, rate, pitch and volume 1.
void speakLine(std::string_view line);
