// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/ui/sprite.h"

namespace tp {
class AudioSource;
class Button;
}  // namespace tp

/// The background music and its on-screen sound button, alive for the whole
/// run. The first one created registers as `instSound` and survives scene
/// loads; a later copy (an instance is live) destroys its own object at once,
/// before its music could start, so the first one keeps playing.
///
/// Other components show or hide the button through the alpha of the
/// CanvasGroup on its object (1 visible, 0 hidden). The on/off state lasts
/// for the run only; nothing is stored.
///
/// Scene data: {"type": "soundHandler", "On": "<sprite>", "Off": "<sprite>",
///   "soundBtn": <Button whose object has an Image and a CanvasGroup>,
///   "bgAudio": <AudioSource>, "audioCheck": false}
class soundHandler : public tp::Component {
 public:
  /// The live instance; tests false before the first one is created.
  static tp::Ref<soundHandler> instSound;

  /// Shown on the button while the music plays.
  tp::Sprite On;
  /// Shown on the button while the music is off.
  tp::Sprite Off;
  tp::Ref<tp::Button> soundBtn;
  tp::Ref<tp::AudioSource> bgAudio;
  /// True while the button has switched the music off.
  bool audioCheck = false;

  /// Starts the music and shows `On`; audioCheck is left as it is.
  void playAudio();
  /// Stops the music and shows `Off`; audioCheck is left as it is.
  void stopAudio();
  /// The button's click: music back on when it was switched off, else off.
  void playStop();
  /// Makes the sound button visible (group alpha 1).
  void setAlpha();
  /// Sets the group alpha of the sound button's object: 1 shows it, 0 hides it.
  void setButtonAlpha(float alpha);

  void awake() override;
  static void bind(tp::Binder<soundHandler>& b);

 private:
  void showSprite(const tp::Sprite& sprite);
};
