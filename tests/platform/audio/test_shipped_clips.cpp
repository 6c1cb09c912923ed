// SPDX-License-Identifier: MIT
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/audio/clip_library.h"

namespace tp {
namespace {

// The clips that scenes name: each must exist as a short 16-bit mono WAV.
TEST(ShippedClips, EveryClipIsAShortMonoWav) {
  const char* names[] = {"alarm", "hit",  "hurt",  "door_open", "door_close", "music_loop", "saw",
                         "drill", "spray", "brush", "click",    "win",        "lose"};
  ClipLibrary library(defaultAudioDir());
  for (const char* name : names) {
    auto file = library.find(name);
    ASSERT_TRUE(file) << name;
    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    ASSERT_TRUE(SDL_LoadWAV(file->string().c_str(), &wav, &data, &bytes)) << name;
    SDL_FreeWAV(data);
    EXPECT_EQ(wav.channels, 1) << name;
    EXPECT_EQ(wav.format, AUDIO_S16LSB) << name;
    double seconds = double(bytes) / 2 / wav.freq;
    EXPECT_GT(seconds, 0.01) << name;
    EXPECT_LE(seconds, 5.0) << name;
  }
}

}  // namespace
}  // namespace tp
