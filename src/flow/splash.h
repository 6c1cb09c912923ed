// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/sequence.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class Slider;
}

/// The first scene's controller: keeps the screen awake for the whole run and
/// moves on to "MainMenu" by itself.
///
/// Before the first frame it schedules Load() 0.5 s of scaled time later.
/// Load() starts the sequence "loadScene": show `loading`, wait 1 s, load the
/// menu asynchronously and show the progress on `slider` (progress / 0.99,
/// clamped to 0..1) every frame until the load is done. The splash is left
/// 1.5 s after it starts plus the load time.
///
/// Scene data: {"type": "Splash", "loading": <object>, "slider": <Slider>}
class Splash : public tp::Component {
 public:
  tp::Ref<tp::GameObject> loading;
  tp::Ref<tp::Slider> slider;

  /// Starts loading the main menu behind the loading screen.
  void Load();

  void start() override;
  static void bind(tp::Binder<Splash>& b);

 private:
  tp::Sequence loadScene(std::string sceneName);
};
