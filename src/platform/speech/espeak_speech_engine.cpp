// SPDX-License-Identifier: MIT
#include "platform/speech/espeak_speech_engine.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/device_layer.h"
#include "platform/core/log.h"

namespace tp {
namespace {

// espeak-ng keeps one global synthesiser: every call into it holds this lock. Never
// destroyed, so that a worker still running at exit never meets a dead mutex.
std::mutex& espeakMutex() {
  static auto* m = new std::mutex;
  return *m;
}

// Where the synthesis callback appends samples; set under espeakMutex() for one call.
std::vector<std::int16_t>* collecting = nullptr;

int collectSamples(short* wav, int count, espeak_EVENT*) {
  // espeak-ng calls this repeatedly during one espeak_Synth, so each block goes after the samples
  // already there. A call without samples adds nothing.
  if (wav && count > 0 && collecting) collecting->insert(collecting->end(), wav, wav + count);
  return 0;  // go on
}

/// Starts espeak-ng once per process; returns its sample rate, or 0 when it cannot start.
/// Call with espeakMutex() held.
int espeakSampleRate() {
  // A static initialiser runs once, so a failure is remembered as well: later calls return 0
  // without trying or warning again.
  static int rate = [] {
    // In synchronous mode espeak_Synth returns only after the callback has had all the samples,
    // which is what lets collecting point at a local buffer.
    int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (r <= 0) {
      warning("speech: espeak-ng cannot start (is espeak-ng-data installed?); speech is silent");
      return 0;
    }
    espeak_SetSynthCallback(collectSamples);
    return r;
  }();
  return rate;
}

float finiteOr1(float v) { return std::isfinite(v) ? v : 1.0f; }

}  // namespace

EspeakParameters espeakParameters(float rate, float pitch, float volume) {
  auto scaled = [](float v, int normal, int lo, int hi) {
    // With a normal of 175, a rate of 1.5 gives 262.5, rounded to 263; a rate of 3 gives 525,
    // clamped to 450. finiteOr1() comes first because lround has no defined result for NaN or
    // infinity.
    return std::clamp(int(std::lround(finiteOr1(v) * float(normal))), lo, hi);
  };
  return {scaled(rate, espeakRATE_NORMAL, espeakRATE_MINIMUM, espeakRATE_MAXIMUM),
          scaled(pitch, 50, 0, 100), scaled(volume, 100, 0, 200)};
}

// mutex guards the two queues and the two flags. voices is under espeakMutex() instead, because
// synthesise() may run on a thread other than the worker.
struct EspeakSpeechEngine::Impl {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<SpeechRequest> pending;
  std::vector<SpeechSamples> finished;
  bool busy = false;
  bool stopping = false;
  std::map<std::string, std::string> voices;  // asked name -> espeak voice; under espeakMutex()
  std::thread worker;
};

EspeakSpeechEngine::EspeakSpeechEngine() : impl_(std::make_unique<Impl>()) {
  impl_->worker = std::thread([this] {
    Impl& s = *impl_;
    std::unique_lock lock(s.mutex);
    for (;;) {
      // The condition is checked before sleeping, so a request queued while the worker was busy is
      // not missed.
      s.wake.wait(lock, [&] { return s.stopping || !s.pending.empty(); });
      if (s.stopping) return;
      SpeechRequest request = std::move(s.pending.front());
      s.pending.pop_front();
      // Set in the same locked stretch as the pop; otherwise waitIdle() could see an empty queue
      // and return while this line is still being synthesised.
      s.busy = true;
      // Synthesis runs unlocked, so speak() and deliver() do not wait for it.
      lock.unlock();
      SpeechSamples samples;
      // An exception leaving a thread function would end the process. Here the failed line just
      // yields no samples and the loop goes on.
      try {
        samples = synthesise(request);
      } catch (const std::exception& e) {
        error(std::string("speech: synthesis failed: ") + e.what());
      }
      lock.lock();
      // Stored before busy falls, so a deliver() that follows waitIdle() finds this line.
      if (!samples.samples.empty()) s.finished.push_back(std::move(samples));
      s.busy = false;
      s.idle.notify_all();
    }
  });
}

EspeakSpeechEngine::~EspeakSpeechEngine() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->wake.notify_all();
  impl_->worker.join();
}

void EspeakSpeechEngine::speak(const SpeechRequest& request, double) {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->pending.push_back(request);
  }
  impl_->wake.notify_one();
}

void EspeakSpeechEngine::deliver(AudioBackend& audio, double time) {
  std::vector<SpeechSamples> done;
  {
    std::lock_guard lock(impl_->mutex);
    // Swapping keeps the lock short and lets the audio backend be called without it. Lines keep
    // the order in which they were finished.
    done.swap(impl_->finished);
  }
  for (auto& samples : done) audio.queueSpeech(std::move(samples), time);
}

void EspeakSpeechEngine::waitIdle() {
  std::unique_lock lock(impl_->mutex);
  impl_->idle.wait(lock, [&] { return impl_->pending.empty() && !impl_->busy; });
}

SpeechSamples EspeakSpeechEngine::synthesise(const SpeechRequest& request) {
  SpeechSamples out;
  if (request.text.empty()) return out;
  // Held to the end of the call: the chosen voice, the parameters and collecting are shared by the
  // whole process.
  std::lock_guard lock(espeakMutex());
  int rate = espeakSampleRate();
  if (rate <= 0) return out;
  out.sampleRate = rate;

  auto known = impl_->voices.find(request.voice);
  if (known == impl_->voices.end()) {
    std::string voice = request.voice.empty() ? kDefaultVoice : request.voice;
    if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) {
      log("speech: no voice named '" + request.voice + "'; speaking with " + kDefaultVoice);
      voice = kDefaultVoice;
    }
    known = impl_->voices.emplace(request.voice, voice).first;
  }
  // Set for every line, since the one before may have selected another voice. After a fallback
  // above, this is also the call that selects kDefaultVoice.
  if (!known->second.empty() && espeak_SetVoiceByName(known->second.c_str()) != EE_OK) {
    warning("speech: espeak-ng has no voice " + known->second + "; keeping its current one");
    known->second.clear();  // reported once; espeak keeps its current voice from now on
  }
  EspeakParameters p = espeakParameters(request.rate, request.pitch, request.volume);
  espeak_SetParameter(espeakRATE, p.rate, 0);
  espeak_SetParameter(espeakPITCH, p.pitch, 0);
  espeak_SetParameter(espeakVOLUME, p.volume, 0);

  collecting = &out.samples;
  // The size counts the terminating zero, hence the + 1.
  espeak_ERROR result = espeak_Synth(request.text.c_str(), request.text.size() + 1, 0,
                                     POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
  collecting = nullptr;
  if (result != EE_OK) {
    warning("speech: espeak-ng could not speak '" + request.text + "'");
    // Drops samples collected before the failure, so the worker does not queue half a line.
    out.samples.clear();
  }
  return out;
}

}  // namespace tp

namespace {

// The constant exists for its initialiser, which puts a factory for this engine into the device
// layer's slot during static initialisation.
const bool kInDeviceLayer = [] {
  tp::devices::slots().espeakEngine = []() -> std::unique_ptr<tp::SpeechEngine> {
    return std::make_unique<tp::EspeakSpeechEngine>();
  };
  return true;
}();

}  // namespace
