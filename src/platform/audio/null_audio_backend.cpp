// SPDX-License-Identifier: MIT
#include "platform/audio/null_audio_backend.h"

#include <SDL.h>

#include <algorithm>
#include <future>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/core/shared_library.h"

namespace tp {
namespace {

// Stands in for a sound device by recording commands as events and working out from the caller's
// clock what would still be playing. play() notes start, length and loop per source, and
// isPlaying() compares them with the time it is given. Lengths come from decoding WAV files with
// an SDL library opened at run time on a worker thread, and are cached by clip name.
constexpr double kUnknownLength = std::numeric_limits<double>::infinity();

float clampVolume(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; }

/// SDL's WAV reader, opened on the first clip so that a run that plays nothing never
/// maps SDL and what it needs.
struct WavReader {
  SharedLibrary sdl;
  // decltype takes just the type from SDL's header, so these pointers create no link-time need for
  // SDL.
  decltype(&SDL_RWFromFile) fromFile = nullptr;
  decltype(&SDL_LoadWAV_RW) load = nullptr;
  decltype(&SDL_FreeWAV) free = nullptr;
  decltype(&SDL_GetError) lastError = nullptr;

  WavReader() {
    // On failure the pointers stay null and usable() is false, so clip lengths cannot be read.
    if (!sdl.open("libSDL2-2.0.so.0")) return;
    fromFile = sdl.symbol<std::remove_pointer_t<decltype(fromFile)>>("SDL_RWFromFile");
    load = sdl.symbol<std::remove_pointer_t<decltype(load)>>("SDL_LoadWAV_RW");
    free = sdl.symbol<std::remove_pointer_t<decltype(free)>>("SDL_FreeWAV");
    lastError = sdl.symbol<std::remove_pointer_t<decltype(lastError)>>("SDL_GetError");
  }
  bool usable() const { return fromFile && load && free && lastError; }
  // SDL's own error text can be fetched only once its functions are loaded; before that the
  // loader's error is given.
  std::string error() const { return usable() ? lastError() : sdl.error(); }
};

/// SDL is opened on a worker as soon as a backend exists, so that the scene's first
/// clip rarely waits for the dynamic linker.
const std::shared_future<WavReader*>& wavReaderLoad() {
  static const std::shared_future<WavReader*> load = std::async(std::launch::async, [] {
    // Static, so the pointer handed out stays valid after the worker has finished.
    static WavReader reader;
    return &reader;
  });
  return load;
}

// Blocks until the worker has opened SDL.
WavReader& wavReader() { return *wavReaderLoad().get(); }

/// The length of a WAV file in seconds, read by SDL (no audio device needed).
std::optional<double> wavSeconds(const std::filesystem::path& file) {
  WavReader& sdl = wavReader();
  if (!sdl.usable()) return std::nullopt;
  SDL_AudioSpec wav;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  // The 1 makes SDL close the file stream, whether loading succeeds or not.
  if (!sdl.load(sdl.fromFile(file.string().c_str(), "rb"), 1, &wav, &data, &bytes)) return std::nullopt;
  sdl.free(data);
  // A frame is one sample for each channel: 16-bit stereo takes 4 bytes, so 176400 bytes at 44100
  // Hz last 1 second.
  int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
  if (frameBytes <= 0 || wav.freq <= 0) return std::nullopt;
  return double(bytes) / frameBytes / wav.freq;
}

}  // namespace

NullAudioBackend::NullAudioBackend(std::filesystem::path audioDir) : library_(std::move(audioDir)) { wavReaderLoad(); }

// Fills in what all events share and returns the new entry for the caller to complete.
AudioEvent& NullAudioBackend::record(AudioEvent::Kind kind, double time, AudioSourceId source) {
  AudioEvent& e = events_.emplace_back();
  e.kind = kind;
  e.time = time;
  e.source = source;
  return e;
}

// Looks the file up on first use only; a name without a readable file is cached too, with Clip's
// default values.
const NullAudioBackend::Clip& NullAudioBackend::clip(std::string_view name) {
  auto it = clips_.find(std::string(name));
  if (it != clips_.end()) return it->second;
  Clip c;
  if (auto file = library_.find(name)) {
    if (file->extension() == ".wav") {
      if (auto seconds = wavSeconds(*file)) {
        c = {true, *seconds};
      } else {
        library_.reportUnreadable(name, wavReader().error());
      }
    } else {
      // SDL's reader handles only WAV, so an .ogg has infinite length and counts as playing until
      // it is stopped or replaced.
      c = {true, kUnknownLength};
    }
  }
  return clips_.emplace(std::string(name), c).first->second;
}

void NullAudioBackend::play(AudioSourceId source, std::string_view name, float volume, bool loop,
                            double time) {
  const Clip& c = clip(name);
  AudioEvent& e = record(AudioEvent::Kind::Play, time, source);
  e.clip = name;
  e.volume = clampVolume(volume);
  e.loop = loop;
  e.audible = c.audible;
  e.seconds = c.seconds;
  // A silent clip still replaces the earlier one, so the source's entry is removed.
  if (c.audible)
    playing_[source] = {time, c.seconds, loop};
  else
    playing_.erase(source);
}

void NullAudioBackend::stop(AudioSourceId source, double time) {
  record(AudioEvent::Kind::Stop, time, source);
  playing_.erase(source);
}

void NullAudioBackend::playOneShot(AudioSourceId source, std::string_view name, float volume,
                                   double time) {
  // One-shots are recorded but leave playing_ alone, since isPlaying() does not count them.
  const Clip& c = clip(name);
  AudioEvent& e = record(AudioEvent::Kind::OneShot, time, source);
  e.clip = name;
  e.volume = clampVolume(volume);
  e.audible = c.audible;
  e.seconds = c.seconds;
}

void NullAudioBackend::setVolume(AudioSourceId source, float volume, double time) {
  record(AudioEvent::Kind::Volume, time, source).volume = clampVolume(volume);
}

bool NullAudioBackend::isPlaying(AudioSourceId source, double time) {
  auto it = playing_.find(source);
  if (it == playing_.end()) return false;
  const Playing& p = it->second;
  // A clip of 2.5 seconds started at 10 plays for times below 12.5; a looping one has no end.
  return p.loop || time < p.start + p.seconds;
}

void NullAudioBackend::setListenerVolume(float volume, double time) {
  listener_ = clampVolume(volume);
  // Source 0 marks an event that belongs to no source; speech uses it too.
  record(AudioEvent::Kind::Listener, time, 0).volume = listener_;
}

void NullAudioBackend::queueSpeech(SpeechSamples speech, double time) {
  record(AudioEvent::Kind::Speech, time, 0).seconds = speech.seconds();
  // Lines follow one another: with speech ending at 5, a 2 second line queued at 3 ends at 7,
  // while one queued at 8 ends at 10.
  speechEnd_ = std::max(speechEnd_, time) + speech.seconds();
}

std::vector<AudioEvent> NullAudioBackend::eventsOf(AudioEvent::Kind kind,
                                                   AudioSourceId source) const {
  std::vector<AudioEvent> out;
  std::copy_if(events_.begin(), events_.end(), std::back_inserter(out), [&](const AudioEvent& e) {
    // Source 0 matches events of every source.
    return e.kind == kind && (source == 0 || e.source == source);
  });
  return out;
}

}  // namespace tp
