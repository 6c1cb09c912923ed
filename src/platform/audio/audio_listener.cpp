// SPDX-License-Identifier: MIT
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_system.h"

namespace tp {

// Passes the master volume to and from the current backend, which holds it; nothing is stored
// here.
float AudioListener::volume() { return audio::backend().listenerVolume(); }

void AudioListener::setVolume(float volume) {
  audio::backend().setListenerVolume(volume, audio::now());
}

}  // namespace tp
