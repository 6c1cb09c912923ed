// SPDX-License-Identifier: MIT
#include "platform/audio/mixer_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/device_layer.h"
#include "platform/core/log.h"

namespace tp {
namespace {

// Plays sources and speech on SDL2_mixer channels. A play or one-shot looks up its decoded chunk
// by name, takes a free channel and notes there who owns it; later calls find a source's sounds by
// scanning those notes. Speech is converted, queued and moved line by line onto its own channel by
// pumpSpeech, which needs regular calls to go on to the next line. If nothing could be opened, the
// open flag turns playback calls into no-ops.
constexpr int kSpeechChannel = 0;  // never handed to sources
constexpr int kInitialChannels = 16;

// Testing v > 0 also turns NaN into 0.
float clampVolume(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; }
// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64.
int mixVolume(float v) { return int(std::lround(clampVolume(v) * MIX_MAX_VOLUME)); }

/// Opens the audio subsystem and the mixer; on failure leaves both closed.
bool openMixer(std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    why = Mix_GetError();
    // Shutting the subsystem down lets the next attempt initialise it afresh and so pick up a
    // driver hint set in between.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

/// What we last started on a mixer channel; valid while Mix_Playing says it plays.
struct Channel {
  // 0 means no source. A clip that ends by itself leaves its owner here until the channel is
  // reused.
  AudioSourceId owner = 0;
  bool oneShot = false;
  // Kept without the listener volume, so that the product can be worked out again when either one
  // changes.
  float volume = 1;
};

/// One line of speech in the device's format; the chunk points into `pcm`.
struct SpeechLine {
  // Must live as long as the chunk. Moving the line through the queue is fine, since a moved
  // vector keeps its buffer.
  std::vector<Uint8> pcm;
  Mix_Chunk* chunk = nullptr;
};

}  // namespace

struct MixerAudioBackend::Impl {
  explicit Impl(std::filesystem::path dir) : library(std::move(dir)) {}

  ClipLibrary library;
  bool open = false;
  float listener = 1;
  int deviceFrequency = 0;
  Uint16 deviceFormat = 0;
  int deviceChannels = 0;
  std::unordered_map<std::string, Mix_Chunk*> chunks;  // nullptr: silent (missing or unreadable)
  std::vector<Channel> channels;                       // indexed by mixer channel
  std::deque<SpeechLine> speechQueue;
  std::optional<SpeechLine> speaking;

  Mix_Chunk* chunk(std::string_view name) {
    // Failures are cached as well, so a clip added to the folder after a failed lookup stays
    // silent for this backend's life.
    auto it = chunks.find(std::string(name));
    if (it != chunks.end()) return it->second;
    Mix_Chunk* c = nullptr;
    if (auto file = library.find(name)) {
      c = Mix_LoadWAV(file->string().c_str());
      if (!c) library.reportUnreadable(name, Mix_GetError());
    }
    chunks.emplace(std::string(name), c);
    return c;
  }

  // Asks Mix_Playing as well as the owner, because finished channels still carry their old owner.
  template <class F>
  void forChannelsOf(AudioSourceId source, bool includeOneShots, F f) {
    for (int c = 0; c < int(channels.size()); ++c) {
      Channel& ch = channels[c];
      if (ch.owner == source && (includeOneShots || !ch.oneShot) && Mix_Playing(c)) f(c, ch);
    }
  }

  int freeChannel() {
    // Starts past the speech channel. When all are busy the count doubles: 16 channels become 32
    // and channel 16 is returned. If the mixer gives no more, the result is -1 and start() drops
    // the sound.
    for (int c = kSpeechChannel + 1; c < int(channels.size()); ++c)
      if (!Mix_Playing(c)) return c;
    int grown = Mix_AllocateChannels(int(channels.size()) * 2);
    int first = int(channels.size());
    channels.resize(grown);
    return grown > first ? first : -1;
  }

  void start(AudioSourceId source, Mix_Chunk* c, float volume, bool loop, bool oneShot) {
    int channel = freeChannel();
    if (channel < 0) return;
    // The volume is set before the channel starts so that no buffer mixes at an old one.
    Mix_Volume(channel, mixVolume(volume * listener));
    // The mixer takes the number of repeats: -1 is endless, 0 plays once.
    if (Mix_PlayChannel(channel, c, loop ? -1 : 0) < 0) {
      warning(std::string("audio: cannot play a clip: ") + Mix_GetError());
      return;
    }
    // Noted only after a successful start, with the volume before listener scaling.
    channels[channel] = {source, oneShot, clampVolume(volume)};
  }

  void pumpSpeech() {
    // The chunk may be freed only once the channel has stopped reading it.
    if (speaking && !Mix_Playing(kSpeechChannel)) {
      Mix_FreeChunk(speaking->chunk);
      speaking.reset();
    }
    if (speaking || speechQueue.empty()) return;
    speaking = std::move(speechQueue.front());
    speechQueue.pop_front();
    // Full volume, as the listener volume does not apply to speech.
    Mix_Volume(kSpeechChannel, MIX_MAX_VOLUME);
    if (Mix_PlayChannel(kSpeechChannel, speaking->chunk, 0) < 0) {
      warning(std::string("audio: cannot play speech: ") + Mix_GetError());
      Mix_FreeChunk(speaking->chunk);
      // A line that fails to start is dropped; the one behind it waits for the next pump.
      speaking.reset();
    }
  }

  std::optional<SpeechLine> convert(const SpeechSamples& speech) {
    SDL_AudioCVT cvt;
    // Returns 0 when the formats already match, 1 when a conversion is needed and a negative
    // number on error.
    int needed = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, speech.sampleRate, deviceFormat,
                                   Uint8(deviceChannels), deviceFrequency);
    if (needed < 0) {
      warning(std::string("audio: cannot convert speech for the device: ") + SDL_GetError());
      return std::nullopt;
    }
    SpeechLine line;
    int bytes = int(speech.samples.size() * sizeof(std::int16_t));
    // SDL converts in place, so the buffer must hold the largest intermediate size. One second at
    // 22050 Hz is 44100 bytes; for a 44100 Hz 16-bit stereo device it grows to about 176400.
    line.pcm.resize(size_t(bytes) * (needed ? cvt.len_mult : 1));
    std::memcpy(line.pcm.data(), speech.samples.data(), size_t(bytes));
    if (needed) {
      cvt.buf = line.pcm.data();
      cvt.len = bytes;
      if (SDL_ConvertAudio(&cvt) != 0) {
        warning(std::string("audio: cannot convert speech for the device: ") + SDL_GetError());
        return std::nullopt;
      }
      line.pcm.resize(size_t(cvt.len_cvt));  // shrinking keeps the buffer in place
    }
    // The chunk borrows the samples without copying them, so pcm must not be reallocated from here
    // on.
    line.chunk = Mix_QuickLoad_RAW(line.pcm.data(), Uint32(line.pcm.size()));
    if (!line.chunk) return std::nullopt;
    return line;
  }
};

MixerAudioBackend::MixerAudioBackend(std::filesystem::path audioDir)
    : impl_(std::make_unique<Impl>(std::move(audioDir))) {
  Mix_Init(MIX_INIT_OGG);  // .ogg clips need the decoder loaded; .wav works without
  std::string why, dummyWhy;
  if (openMixer(why)) {
    impl_->open = true;
  } else {
    // Override priority makes the hint win over a driver named in the environment.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (openMixer(dummyWhy)) {
      impl_->open = true;
      warning("audio: cannot open the audio device (" + why +
              "); sound goes to SDL's silent dummy driver");
    } else {
      warning("audio: cannot open the audio device (" + why + "; dummy driver: " + dummyWhy +
              "); the game runs without sound");
    }
  }
  if (!impl_->open) return;
  // The device may have opened with other values than were asked for; convert() needs the real
  // ones.
  Mix_QuerySpec(&impl_->deviceFrequency, &impl_->deviceFormat, &impl_->deviceChannels);
  // Sized from the mixer's answer so that indexes here match its channels.
  impl_->channels.resize(Mix_AllocateChannels(kInitialChannels));
}

MixerAudioBackend::~MixerAudioBackend() {
  if (impl_->open) {
    // Playback halts before the chunks are freed, and the chunks go before the mixer closes.
    Mix_HaltChannel(-1);
    if (impl_->speaking) Mix_FreeChunk(impl_->speaking->chunk);
    for (auto& line : impl_->speechQueue) Mix_FreeChunk(line.chunk);
    for (auto& [name, chunk] : impl_->chunks)
      if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  Mix_Quit();
}

bool MixerAudioBackend::isOpen() const { return impl_->open; }

void MixerAudioBackend::play(AudioSourceId source, std::string_view clip, float volume, bool loop,
                             double) {
  if (!impl_->open) return;
  // The old clip stops even if the new one turns out to be missing, which leaves the source silent
  // apart from its one-shots.
  impl_->forChannelsOf(source, false, [](int c, Channel& ch) {
    Mix_HaltChannel(c);
    ch.owner = 0;
  });
  if (Mix_Chunk* c = impl_->chunk(clip)) impl_->start(source, c, volume, loop, false);
}

void MixerAudioBackend::stop(AudioSourceId source, double) {
  if (!impl_->open) return;
  impl_->forChannelsOf(source, true, [](int c, Channel& ch) {
    Mix_HaltChannel(c);
    ch.owner = 0;
  });
}

void MixerAudioBackend::playOneShot(AudioSourceId source, std::string_view clip, float volume,
                                    double) {
  if (!impl_->open) return;
  if (Mix_Chunk* c = impl_->chunk(clip)) impl_->start(source, c, volume, false, true);
}

void MixerAudioBackend::setVolume(AudioSourceId source, float volume, double) {
  if (!impl_->open) return;
  float listener = impl_->listener;
  impl_->forChannelsOf(source, false, [&](int c, Channel& ch) {
    // With volume 0.8 and listener 0.5 the mixer gets 0.4 of 128, rounded to 51.
    ch.volume = clampVolume(volume);
    Mix_Volume(c, mixVolume(ch.volume * listener));
  });
}

bool MixerAudioBackend::isPlaying(AudioSourceId source, double) {
  if (!impl_->open) return false;
  bool playing = false;
  impl_->forChannelsOf(source, false, [&](int, Channel&) { playing = true; });
  return playing;
}

void MixerAudioBackend::setListenerVolume(float volume, double) {
  // Stored even without a device, so that listenerVolume() returns what was set.
  impl_->listener = clampVolume(volume);
  if (!impl_->open) return;
  // Skips the speech channel, which keeps its full volume.
  for (int c = kSpeechChannel + 1; c < int(impl_->channels.size()); ++c)
    if (impl_->channels[c].owner != 0)
      Mix_Volume(c, mixVolume(impl_->channels[c].volume * impl_->listener));
}

float MixerAudioBackend::listenerVolume() const { return impl_->listener; }

void MixerAudioBackend::queueSpeech(SpeechSamples speech, double) {
  if (!impl_->open || speech.samples.empty()) return;
  if (auto line = impl_->convert(speech)) impl_->speechQueue.push_back(std::move(*line));
  // Pumping here starts the line at once when nothing is speaking.
  impl_->pumpSpeech();
}

bool MixerAudioBackend::isSpeaking(double) {
  if (!impl_->open) return false;
  // Retires a line that has just ended, so that it no longer counts as speaking.
  impl_->pumpSpeech();
  return impl_->speaking || !impl_->speechQueue.empty();
}

void MixerAudioBackend::update(double) {
  if (impl_->open) impl_->pumpSpeech();
}

}  // namespace tp

namespace {

// The initialiser runs for its side effect: it puts the mixer's factory in the device slot during
// static initialisation.
const bool kInDeviceLayer = [] {
  tp::devices::slots().mixerBackend = []() -> std::unique_ptr<tp::AudioBackend> {
    return std::make_unique<tp::MixerAudioBackend>();
  };
  return true;
}();

}  // namespace
