// SPDX-License-Identifier: MIT
#include "presentation/sound_handler.h"

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/reflect/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

// Keeps one sound handler for the run and ties its music to the button's look. awake claims this
// reference or destroys the object; playStop picks playAudio or stopAudio, which change the source
// and the sprite together. The button's Image and CanvasGroup are looked up at each use, so a
// missing one throws only then.
tp::Ref<soundHandler> soundHandler::instSound;

namespace {

// Turns a missing component into an exception that names the object and the type, so callers can
// use the result unchecked.
template <class T>
T& on(tp::GameObject& object) {
  T* found = object.getComponent<T>();
  if (!found)
    throw tp::MissingReference("object '" + object.name() + "' has no " + tp::demangledTypeName(typeid(T).name()));
  return *found;
}

}  // namespace

void soundHandler::awake() {
  if (!tp::singleton::takeIfFree(instSound, *this)) {
    // At once rather than at the end of the frame: the copy's own music must
    // not start over the running one.
    tp::GameObject::destroyImmediate(gameObject());
    // Without this return the destroyed copy would go on to dontDestroyOnLoad.
    return;
  }
  tp::GameObject::dontDestroyOnLoad(gameObject());
}

void soundHandler::playAudio() {
  tp::log("p");
  bgAudio->play();
  showSprite(On);
}

void soundHandler::stopAudio() {
  tp::log("s");
  bgAudio->stop();
  showSprite(Off);
}

void soundHandler::playStop() {
  // From false, the first call stops the music and sets true; the second plays it and sets false.
  // The flag changes last, so a throw from showSprite leaves it as it was.
  if (audioCheck) {
    playAudio();
    audioCheck = false;
  } else {
    stopAudio();
    audioCheck = true;
  }
}

void soundHandler::setAlpha() { setButtonAlpha(1); }

void soundHandler::setButtonAlpha(float alpha) { on<tp::CanvasGroup>(soundBtn->gameObject()).alpha = alpha; }

void soundHandler::showSprite(const tp::Sprite& sprite) { on<tp::Image>(soundBtn->gameObject()).sprite = sprite; }

void soundHandler::bind(tp::Binder<soundHandler>& b) {
  b.field("On", &soundHandler::On)
      .field("Off", &soundHandler::Off)
      .field("soundBtn", &soundHandler::soundBtn)
      .field("bgAudio", &soundHandler::bgAudio)
      .field("audioCheck", &soundHandler::audioCheck);
  b.op("playAudio", &soundHandler::playAudio)
      .op("stopAudio", &soundHandler::stopAudio)
      .op("playStop", &soundHandler::playStop)
      .op("setAlpha", &soundHandler::setAlpha);
}

TP_REGISTER_COMPONENT(soundHandler);
