// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/sequence.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class Slider;
}

/// The level selection's controller.
///
/// Before the first frame it shows the sound button, unlocks the buttons of
/// levels 0 to the stored "UnlockedLevel" (button interactable, the lock
/// image, the button's first child, switched off; buttons above keep their
/// scene state) and sends the analytics event "LevelSelection". A stored
/// value outside the table unlocks only the buttons that exist (at least
/// level 0's), so a corrupt store never hides the whole selection.
///
/// Scene data: {"type": "LevelSelection", "levels": <node whose children are
///   the ten level buttons in order>, "loading": <object>, "sliderBar": <Slider>}
class LevelSelection : public tp::Component {
 public:
  tp::Ref<tp::Node> levels;
  tp::Ref<tp::GameObject> loading;
  tp::Ref<tp::Slider> sliderBar;

  /// Stores `lvl` as the current level, hides the sound button, shows the
  /// loading screen, loads "GamePlayScene" and asks for a full-screen ad
  /// (failures logged and swallowed). A level outside 0..9 is refused with
  /// one warning and changes nothing.
  void PlayLvl(int lvl);
  /// Back to the main menu behind the loading screen.
  void Back();

  void start() override;
  static void bind(tp::Binder<LevelSelection>& b);

 private:
  void unlockLevels();
  tp::Sequence loadScene(std::string sceneName);
};
