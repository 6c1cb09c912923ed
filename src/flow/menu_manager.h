// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/sequence.h"
#include "platform/reflect/binder_fwd.h"

/// The main menu's controller.
///
/// Before the first frame it sets the time scale to 1 (a level left through
/// a skip arrives frozen) and sends the analytics event "MainMenu".
/// play() starts the sequence "loadScene": 0.8 s later the sound button is
/// hidden and the loading screen shown, and 3.2 s after that the level
/// selection replaces the menu; an ad is asked for at the press.
///
/// Scene data: {"type": "MenuManager", "loading": <object>, "InAppPanel": <object>}
class MenuManager : public tp::Component {
 public:
  tp::Ref<tp::GameObject> loading;
  /// A panel shown for 2.7 s by InAppFunction().
  tp::Ref<tp::GameObject> InAppPanel;

  /// Goes to the level selection behind the loading screen, then asks for a
  /// full-screen ad (failures logged and swallowed).
  void play();
  /// Opens the maker's list of apps in the app store.
  void moreGames();
  /// Opens this app's page in the Android app store.
  void rateUs();
  /// Opens the privacy policy.
  void Privacypolicy();
  /// Shows InAppPanel and hides it 2.7 s of scaled time later (sequence "InAppBar").
  void InAppFunction();

  void start() override;
  static void bind(tp::Binder<MenuManager>& b);

 private:
  tp::Sequence loadScene(std::string sceneName);
  tp::Sequence InAppBar();
};
