// SPDX-License-Identifier: MIT
#include "flow/game_manager.h"

#include "flow/activity_manager.h"
#include "flow/level_facts.h"
#include "flow/level_table.h"
#include "flow/player_prefs_manager.h"
#include "flow/require.h"
#include "flow/save_manager.h"
#include "flow/timeline_manager.h"
#include "interaction/dialogue_manager.h"
#include "interaction/letter_typing.h"
#include "interaction/speech.h"
#include "monetisation/analytics.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/registry.h"
#include "platform/reflect/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "presentation/sound_handler.h"

// Runs the gameplay scene: chooses the player, initialises the other managers, and handles the
// task panel, player animation, pausing and scene loading. awake() registers the instance and
// picks the player, so both are ready when other components read them in start(). Delayed work
// runs in named sequences, which is what lets Resume() call off a pause that has not yet taken
// hold. The level number is read from the store at each use instead of being kept in a field.
tp::Ref<GameManager> GameManager::instance;

namespace {

/// Shows (1) or hides (0) the persistent sound button.
void setSoundButtonAlpha(float alpha) { soundHandler::instSound->setButtonAlpha(alpha); }

}  // namespace

int GameManager::level() { return PlayerPrefsManager::ActivityPref(); }

void GameManager::awake() {
  tp::singleton::takeNewest(instance, *this);
  setplayer();
}

void GameManager::start() {
  // The button outlives the scene, so the 0 set by a pause would carry over into this level.
  setSoundButtonAlpha(1);
  Init();
  report("GamePlay" + std::to_string(level()));
}

void GameManager::Init() {
  // ActivityManager comes last because its Init() activates the level's object and so starts that
  // level's events; the save and timeline managers are initialised by then.
  SaveManager::Instance()->Init();
  TimelineManager::Instance()->Init();
  ActivityManager::Instance()->Init();
}

void GameManager::setplayer() {
  int n = level();
  // Indexing an empty vector is undefined behaviour, so this is checked for exactly the levels
  // that read Players[0]. For a level outside 0 to kLastLevel the player field is used as it was
  // set, and Players may be empty.
  if (n >= 0 && n <= kLastLevel && Players.empty()) throw std::out_of_range("Players is empty: no player character to choose");
  if (n == 0 || n == 1) {
    player = Players[0];
    // The scale is absolute, so calling this again does not enlarge the character further.
    player->node().setLocalScale(glm::vec3(1.5f));
  } else if (n >= 2 && n <= kLastLevel) {
    player = Players[0];
  }
  player->setActive(true);
}

void GameManager::LevelTask() {
  TaskPanel->setActive(true);
  const std::string sentence = levelEntry(LevelTasks, level(), "LevelTasks");
  LevelTaskText->text = sentence;
  startSequence("Showtext", Showtext(sentence));
  speakLine(sentence);
}

// The sentence is taken by value because the sequence goes on after LevelTask() has returned; a
// reference to its local string would dangle after the first wait.
tp::Sequence GameManager::Showtext(std::string sentence) {
  LetterTyping typing(LevelTaskText, std::move(sentence), kPanelLetterSeconds);
  while (typing.typeDue()) co_await typing.nextLetter();
  // Reached only once typeDue() returns false, so the button is not switched on while letters are
  // still being typed.
  crossBtn->setActive(true);
}

void GameManager::HideLevelTask() {
  TaskPanel->setActive(false);
  Mavrel->setActive(true);
  // The task sentence stays readable after the panel closes, since it is put into the dialogue
  // text.
  DialogueManager::instance->Dialogue->text = levelEntry(LevelTasks, level(), "LevelTasks");
}

void GameManager::textwrite(std::string) { ObjectivePanel->setActive(true); }

void GameManager::ControlsOff() { controls->setActive(false); }
void GameManager::ControlsOn() { controls->setActive(true); }

// Looked up on each call, so a player changed by setplayer() is followed without further steps.
tp::Animator& GameManager::playerAnimator() { return requireComponent<tp::Animator>(*player, true); }

void GameManager::animTrue(std::string anim) { playerAnimator().setBool(anim, true); }
void GameManager::animFalse(std::string anim) { playerAnimator().setBool(anim, false); }
void GameManager::runAnim(bool anim) { playerAnimator().setBool("RUN", anim); }
// Gives layer 2 full weight or none. carryAnim() does the same for layer 1 and neither resets the
// other, so both layers can be on at once.
void GameManager::pickAnim(bool pick) { playerAnimator().setLayerWeight(2, pick ? 1.0f : 0.0f); }
void GameManager::carryAnim(bool pick) { playerAnimator().setLayerWeight(1, pick ? 1.0f : 0.0f); }

// Player and camera take the same absolute scale, which replaces the 1.5 that setplayer() gives on
// levels 0 and 1.
void GameManager::PlayerScaleChange(float f1) {
  player->node().setLocalScale(glm::vec3(f1));
  PlayerCamera->node().setLocalScale(glm::vec3(f1));
}

void GameManager::SetPlayerPositionAndRotation(tp::Node& PlayerPosition) {
  player->node().setPositionAndRotation(PlayerPosition.position(), PlayerPosition.rotation());
}

// The flag is passed on unchanged: true makes the car kinematic, so forces no longer move it, and
// false hands it back to the physics.
void GameManager::rigidFalse(bool rigid) { requireComponent<tp::Rigidbody>(*Car).setIsKinematic(rigid); }

void GameManager::Pause() {
  // The freeze follows one second of scaled time later, while the panel appears at once; the game
  // runs on in between.
  startSequence("timescalewait", timescalewait());
  PausePanel->setActive(true);
}

void GameManager::Resume() {
  // Without this, resuming within that second would let the pending freeze strike after the panel
  // had closed.
  stopSequence("timescalewait");
  tp::Time::setTimeScale(1);
  PausePanel->setActive(false);
}

tp::Sequence GameManager::timescalewait() {
  co_await tp::wait(1);
  setSoundButtonAlpha(0);
  tp::Time::setTimeScale(0);
}

void GameManager::load(const std::string& sceneName) { startSequence("loadScene", loadScene(sceneName)); }

tp::Sequence GameManager::loadScene(std::string sceneName) {
  loading->setActive(true);
  // The operation is held by the sequence until it reports done. The loop waits by frames, not
  // scaled seconds, so it does not count on the time scale, which is 0 after a pause.
  auto operation = tp::SceneManager::loadSceneAsync(sceneName);
  while (!operation->isDone()) co_await tp::nextFrame();
}

void GameManager::report(const std::string& event) { Analytics::send(event); }

void GameManager::bind(tp::Binder<GameManager>& b) {
  b.field("triggerCount", &GameManager::triggerCount)
      .field("player", &GameManager::player)
      .field("PlayerCamera", &GameManager::PlayerCamera)
      .field("Car", &GameManager::Car)
      .field("activities", &GameManager::activities)
      .field("winPanel", &GameManager::winPanel)
      .field("loosePanel", &GameManager::loosePanel)
      .field("PausePanel", &GameManager::PausePanel)
      .field("controls", &GameManager::controls)
      .field("ObjectivePanel", &GameManager::ObjectivePanel)
      .field("Canvas", &GameManager::Canvas)
      .field("loading", &GameManager::loading)
      .field("SkipPanel", &GameManager::SkipPanel)
      .field("Mavrel", &GameManager::Mavrel)
      .field("renderTexture", &GameManager::renderTexture)
      .field("Players", &GameManager::Players)
      .field("ActionButton", &GameManager::ActionButton)
      .field("DoorBtn", &GameManager::DoorBtn)
      .field("PelkorPositions", &GameManager::PelkorPositions)
      .field("fade", &GameManager::fade)
      .field("LevelTasks", &GameManager::LevelTasks)
      .field("LevelTaskText", &GameManager::LevelTaskText)
      .field("crossBtn", &GameManager::crossBtn)
      .field("TaskPanel", &GameManager::TaskPanel);
  b.op("Init", &GameManager::Init)
      .op("setplayer", &GameManager::setplayer)
      .op("LevelTask", &GameManager::LevelTask)
      .op("HideLevelTask", &GameManager::HideLevelTask)
      .op("textwrite", &GameManager::textwrite)
      .op("ControlsOff", &GameManager::ControlsOff)
      .op("ControlsOn", &GameManager::ControlsOn)
      .op("animTrue", &GameManager::animTrue)
      .op("animFalse", &GameManager::animFalse)
      .op("runAnim", &GameManager::runAnim)
      .op("pickAnim", &GameManager::pickAnim)
      .op("carryAnim", &GameManager::carryAnim)
      .op("PlayerScaleChange", &GameManager::PlayerScaleChange)
      .op("SetPlayerPositionAndRotation", &GameManager::SetPlayerPositionAndRotation)
      .op("rigidFalse", &GameManager::rigidFalse)
      .op("Pause", &GameManager::Pause)
      .op("Resume", &GameManager::Resume);
  // The float argument and the casts select an overload where a name has several. ActivityFailed
  // is bound under one name both with a float and without.
  b.op<float>("ActivityCompleted", &GameManager::ActivityCompleted)
      .op("showWinPanel", static_cast<void (GameManager::*)()>(&GameManager::showWinPanel))
      .op<float>("ActivityFailed", &GameManager::ActivityFailed)
      .op("ActivityFailed", static_cast<void (GameManager::*)()>(&GameManager::ActivityFailed))
      .op("GameOver", &GameManager::GameOver)
      .op("Next", &GameManager::Next)
      .op("Restart", &GameManager::Restart)
      .op("SkipLevel", &GameManager::SkipLevel)
      .op("DontSkipLevel", &GameManager::DontSkipLevel)
      .op("LevelSkip", &GameManager::LevelSkip)
      .op("MainMenu", &GameManager::MainMenu)
      .op("Questionaire", &GameManager::Questionaire)
      .op("call", &GameManager::call);
  // timescalewait is also the name that Pause() and Resume() use to start and stop it, so these
  // strings must stay the same. Showtext and loadScene are started by name above but not bound
  // here.
  b.sequence("timescalewait", &GameManager::timescalewait).sequence("winPanelShow", &GameManager::winPanelShow);
}

TP_REGISTER_COMPONENT(GameManager);
