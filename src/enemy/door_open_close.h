// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class AudioSource;
class Button;
}  // namespace tp

/// A room or fridge door toggled by a button, on its trigger zone. A
/// "Player" entering is offered the level's action button (generic mode) or
/// the fridge's own button (fridge mode), bound to doorcloseopen; leaving
/// hides the action button, and in fridge mode the fridge's button too.
/// The door moves through the bool "Open" of its object's Animator, and
/// each swing plays its sound on this object's AudioSource. doorstate
/// follows every swing, the direct ones too, so that a press always moves
/// the door and the button says which way (ActionLabel's whileOpen).
class DoorOpenClose : public tp::Component {
 public:
  enum class Mode : std::int32_t { generic = 0, fridge = 1 };

  bool doorstate = false;
  tp::AudioClip doorclose;
  tp::AudioClip dooropen;
  tp::Ref<tp::AudioSource> audiosource;
  tp::Ref<tp::Button> actionbtn;
  tp::Ref<tp::Button> fridgeButton;
  tp::Ref<tp::GameObject> door;
  Mode mode = Mode::generic;

  /// Binds actionbtn's click to doorcloseopen; `action` is not used.
  void ActionButtonFunction(tp::Ref<tp::Button> action);
  /// Binds fridgeButton's click to doorcloseopen; `action` is not used.
  void ActionButtonFunction1(tp::Ref<tp::Button> action);
  /// Opens a closed door or closes an open one.
  void doorcloseopen();
  /// Swing the door one way whatever its state.
  void doorOpen();
  void doorClose();

  void start() override;
  void onTriggerEnter(tp::Collider& other) override;
  void onTriggerExit(tp::Collider& other) override;
  static void bind(tp::Binder<DoorOpenClose>& b);

 private:
  void swing(bool open);
  tp::Button& shownButton();

  bool playerInside_ = false;
};
