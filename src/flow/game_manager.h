// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/sequence.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class Button;
class Text;
class Animator;
}  // namespace tp

/// The hub of the gameplay scene: it picks the player, starts the level,
/// shows the level task panel, pauses and resumes, decides the outcome of the
/// level and leaves it. The current level number is always read from the
/// store (PlayerPrefsManager::ActivityPref()); the controller keeps no copy.
///
/// Creation: registers as `instance` (overwriting) and runs setplayer().
/// Before the first frame: shows the sound button, runs Init(), then sends the
/// analytics event "GamePlay<n>".
///
/// Named sequences (stopped with the component): "timescalewait" (the pause
/// freeze: 1 s of scaled time, then sound button hidden and time scale 0),
/// "loadScene", "Showtext", "showWinPanel", "winPanelShow", "Failed".
///
/// Time scale: 1 while playing, 0 under a frozen pause or outcome panel.
/// Every way out of the level sets it to 1 before loading, except LevelSkip()
/// and call(); the next level start or the main menu sets it then.
class GameManager : public tp::Component {
 public:
  static tp::Ref<GameManager> instance;

  int triggerCount = 0;
  tp::Ref<tp::GameObject> player;
  tp::Ref<tp::GameObject> PlayerCamera;
  tp::Ref<tp::GameObject> Car;
  tp::Ref<tp::GameObject> activities;
  tp::Ref<tp::GameObject> winPanel;
  tp::Ref<tp::GameObject> loosePanel;
  tp::Ref<tp::GameObject> PausePanel;
  tp::Ref<tp::GameObject> controls;
  tp::Ref<tp::GameObject> ObjectivePanel;
  tp::Ref<tp::GameObject> Canvas;
  tp::Ref<tp::GameObject> loading;
  tp::Ref<tp::GameObject> SkipPanel;
  tp::Ref<tp::GameObject> Mavrel;
  tp::Ref<tp::GameObject> renderTexture;
  std::vector<tp::Ref<tp::GameObject>> Players;
  tp::Ref<tp::Button> ActionButton;
  tp::Ref<tp::Button> DoorBtn;
  tp::Ref<tp::Node> PelkorPositions;
  tp::Ref<tp::GameObject> fade;
  std::vector<std::string> LevelTasks;
  tp::Ref<tp::Text> LevelTaskText;
  tp::Ref<tp::GameObject> crossBtn;
  tp::Ref<tp::GameObject> TaskPanel;

  // --- Level start and play ---

  /// SaveManager, TimelineManager (gameplay view), then ActivityManager.
  void Init();
  /// Levels 0 and 1: Players[0] at scale 1.5; levels 2 to 9: Players[0] as
  /// it is; any other level keeps the scene's `player`. Then activates it.
  void setplayer();
  /// Shows the task panel, types the level's task at 0.1 s per character and
  /// speaks it; the close button appears when the text is complete.
  void LevelTask();
  /// Closes the task panel, releases the enemy and leaves the task readable
  /// in the dialogue panel.
  void HideLevelTask();
  /// Shows ObjectivePanel; the text is not used.
  void textwrite(std::string text);
  void ControlsOff();
  void ControlsOn();
  /// Sets the player's animation bool `anim`.
  void animTrue(std::string anim);
  void animFalse(std::string anim);
  /// Sets the player's animation bool "RUN".
  void runAnim(bool anim);
  /// Layer 2 (picking) weight 1 or 0.
  void pickAnim(bool pick);
  /// Layer 1 (carrying) weight 1 or 0.
  void carryAnim(bool pick);
  /// Scales the player and its camera object to (f1, f1, f1).
  void PlayerScaleChange(float f1);
  void SetPlayerPositionAndRotation(tp::Node& PlayerPosition);
  /// Sets the kinematic flag of Car's rigid body.
  void rigidFalse(bool rigid);
  /// Shows PausePanel now and freezes the game one second later.
  void Pause();
  /// Cancels a pending freeze, runs time again, hides PausePanel. The sound
  /// button stays as it is.
  void Resume();

  // --- Outcome and navigation ---

  /// Win panel after `time` seconds; sends "ActivityComplete<n>" at once.
  void ActivityCompleted(float time);
  /// Win panel after a fixed 5 seconds.
  void showWinPanel();
  /// Silences Canvas's audio source; the lose panel follows after `t`.
  void ActivityFailed(float t);
  /// Lose panel now, freeze one second later, "Levelfailed<n>".
  void ActivityFailed();
  /// Lose panel, listener muted, frozen at once.
  void GameOver();
  void Next();
  void Restart();
  /// Offers the skip: freeze one second later, skip panel, controls off.
  void SkipLevel();
  void DontSkipLevel();
  /// Grants the skip, loads the level and asks for a rewarded video.
  void LevelSkip();
  void MainMenu();
  void Questionaire();
  /// Loads the scene `Sname`; the time scale is left as it is.
  void call(std::string Sname);

  void awake() override;
  void start() override;
  static void bind(tp::Binder<GameManager>& b);

 private:
  static int level();
  tp::Animator& playerAnimator();
  /// Sends one analytics event; a failure is logged and swallowed.
  static void report(const std::string& event);
  /// Loads a scene behind the loading screen.
  void load(const std::string& sceneName);

  tp::Sequence timescalewait();
  tp::Sequence loadScene(std::string sceneName);
  tp::Sequence Showtext(std::string sentence);
  tp::Sequence showWinPanel(float time);
  tp::Sequence winPanelShow();
  tp::Sequence Failed(float t);
};
