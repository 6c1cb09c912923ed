// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "flow/game_manager.h"
#include "flow/player_prefs_manager.h"
#include "flow_fixture.h"
#include "platform/anim/animator.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/event_list.h"
#include "platform/reflect/scene_manager.h"
#include "platform/services/analytics_service.h"
#include "platform/speech/speech_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "presentation/sound_handler.h"

namespace flowtest {

/// A small gameplay scene: the level controller with every object it uses,
/// the three singletons it starts, ten activities whose OnInit marks
/// "init<i>", a sound button, analytics and a dialogue panel.
inline tp::Json gameplayScene(const std::vector<std::string>& tasks) {
  tp::Json levels = tp::Json::array();
  for (int i = 0; i < 10; ++i)
    levels.push_back({{"name", "Level" + std::to_string(i)},
                      {"components",
                       {{{"type", "Activity"}, {"OnInit", tp::Json::array({tp::Json::parse(mark("init" + std::to_string(i)))})}}}}});
  tp::Json scene = tp::Json::parse(R"({"objects": [
    {"id": "rec", "name": "Rec", "components": [{"type": "FlowRecorder"}]},
    {"name": "Sound", "components": [{"type": "soundHandler", "soundBtn": "soundBtn"}], "children": [
      {"id": "soundBtn", "name": "SoundBtn", "components": [{"type": "Button"}, {"type": "CanvasGroup", "alpha": 0}]}]},
    {"name": "Analytics", "components": [{"type": "Analytics"}]},
    {"name": "Save", "components": [{"type": "SaveManager"}]},
    {"name": "Timeline", "components": [{"type": "TimelineManager", "CutsceneCamera": "cutCam", "Fade": ["fadeA", "fadeB"],
      "SkipButton": "skip", "cutsceneDirector": "director", "CutscenesShowObject": ["cutOnly"], "CutscenesHideObjects": ["playOnly"]}]},
    {"name": "ActivityManager", "components": [{"type": "ActivityManager", "Activities": "levels"}]},
    {"id": "levels", "name": "Levels"},
    {"name": "Game", "components": [{"type": "GameManager",
      "player": "scenePlayer", "PlayerCamera": "pcam", "Car": "car", "activities": "levels",
      "winPanel": "win", "loosePanel": "lose", "PausePanel": "pause", "controls": "controls",
      "ObjectivePanel": "objective", "Canvas": "canvas", "loading": "loading", "SkipPanel": "skipPanel",
      "Mavrel": "enemy", "renderTexture": "overlay", "Players": ["hero"], "ActionButton": "action",
      "DoorBtn": "door", "PelkorPositions": "positions", "fade": "fade", "LevelTasks": [],
      "LevelTaskText": "taskText", "crossBtn": "cross", "TaskPanel": "taskPanel"}]},
    {"id": "hero", "name": "Hero", "active": false, "scale": [1, 1, 1], "components": [{"type": "Animator"}]},
    {"id": "scenePlayer", "name": "ScenePlayer", "active": false},
    {"id": "pcam", "name": "PlayerCamera"},
    {"id": "car", "name": "Car", "components": [{"type": "Rigidbody"}]},
    {"id": "win", "name": "WinPanel", "active": false},
    {"id": "lose", "name": "LosePanel", "active": false},
    {"id": "pause", "name": "PausePanel", "active": false},
    {"id": "controls", "name": "Controls"},
    {"id": "objective", "name": "ObjectivePanel", "active": false},
    {"id": "canvas", "name": "Canvas", "components": [{"type": "AudioSource", "playOnAwake": false}]},
    {"id": "loading", "name": "Loading", "active": false},
    {"id": "skipPanel", "name": "SkipPanel", "active": false},
    {"id": "enemy", "name": "Enemy", "active": false},
    {"id": "overlay", "name": "Overlay"},
    {"id": "action", "name": "ActionButton", "components": [{"type": "Button"}]},
    {"id": "door", "name": "DoorButton", "components": [{"type": "Button"}]},
    {"id": "positions", "name": "Positions"},
    {"id": "fade", "name": "Fade", "active": false},
    {"id": "taskPanel", "name": "TaskPanel", "active": false, "children": [
      {"id": "taskText", "name": "Text", "components": [{"type": "Text"}]},
      {"id": "cross", "name": "Cross", "active": false}]},
    {"id": "cutCam", "name": "CutsceneCamera", "active": false, "components": [{"type": "Camera"}]},
    {"id": "fadeA", "name": "FadeA", "components": [{"type": "CanvasGroup"}]},
    {"id": "fadeB", "name": "FadeB", "components": [{"type": "CanvasGroup"}]},
    {"id": "skip", "name": "SkipButton", "components": [{"type": "Button"}]},
    {"id": "director", "name": "Director", "components": [{"type": "CutsceneDirector"}]},
    {"id": "cutOnly", "name": "CutOnly", "active": false},
    {"id": "playOnly", "name": "PlayOnly"},
    {"name": "DialogueManager", "components": [{"type": "DialogueManager", "Dialogue": "dialogueText", "DialoguePanel": "dialoguePanel"}]},
    {"id": "dialoguePanel", "name": "DialoguePanel", "components": [{"type": "Animator"}], "children": [
      {"id": "dialogueText", "name": "Text", "components": [{"type": "Text"}]}]}]})");
  for (auto& o : scene["objects"]) {
    if (o["name"] == "Levels") o["children"] = levels;
    if (o["name"] == "Game") o["components"][0]["LevelTasks"] = tasks;
  }
  return scene;
}

/// The ten task texts the fixture uses unless a test gives its own.
inline std::vector<std::string> defaultTasks() {
  std::vector<std::string> tasks;
  for (int i = 0; i < 10; ++i) tasks.push_back("Task " + std::to_string(i));
  return tasks;
}

/// Gameplay tests: the fixture scene is also written as assets/scenes/
/// GamePlayScene.json (and an empty MainMenu) of a temporary assets folder,
/// so that the controller's scene loads really happen. Analytics events go to
/// a temporary data folder; speech is recorded.
class GameplayTest : public FlowTest {
 protected:
  GameplayTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tp-flow-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    std::filesystem::create_directories(dir / "assets" / "scenes");
    previousAssets = tp::assets::root();
    tp::assets::setRoot(dir / "assets");
    writeScene("MainMenu", tp::Json::parse(R"({"objects": [{"name": "Menu"}]})"));
    tp::services::AnalyticsService::initialize(dir / "data");
    speech = &tp::speech::useRecordingEngine();
  }
  ~GameplayTest() override {
    tp::services::AnalyticsService::shutdown();
    tp::assets::setRoot(previousAssets);
    std::filesystem::remove_all(dir);
  }

  void writeScene(const std::string& name, const tp::Json& scene) {
    std::ofstream(dir / "assets" / "scenes" / (name + ".json")) << scene.dump();
  }

  /// Stores level n and unlocked level u, writes the scene file and loads the
  /// scene as the front end would; runs its first frame.
  GameManager& startLevel(int n, int u = 0, const std::vector<std::string>& tasks = defaultTasks()) {
    tp::PlayerPrefs::SetInt("Activity", n);
    tp::PlayerPrefs::SetInt("UnlockedLevel", u);
    writeScene("GamePlayScene", gameplayScene(tasks));
    if (!tp::SceneManager::loadSceneNow("GamePlayScene")) throw std::logic_error("fixture scene did not load");
    frame();
    return game();
  }
  GameManager& game() { return *GameManager::instance; }

  std::vector<std::string> analyticsEvents() {
    std::vector<std::string> names;
    for (auto& e : tp::services::AnalyticsService::readEvents(dir / "data")) names.push_back(e.name);
    return names;
  }
  float soundButtonAlpha() {
    return soundHandler::instSound->soundBtn->gameObject().getComponent<tp::CanvasGroup>()->alpha;
  }
  /// Index of the one active activity, -1 when none is, -2 when several are.
  int activeLevel() {
    int found = -1;
    for (int i = 0; i < 10; ++i)
      if (object("Levels/Level" + std::to_string(i)).activeSelf()) found = found == -1 ? i : -2;
    return found;
  }
  /// Runs frames until the scene named `name` has replaced the current one
  /// (at most `seconds`), and one frame more so that its level has started.
  bool runUntilLoaded(tp::GameObject* previousMarker, double seconds = 1) {
    tp::Ref<tp::GameObject> old(previousMarker);
    for (int i = 0; i < seconds * 60 && old; ++i) frame();
    if (old) return false;
    frame();
    return true;
  }

  std::filesystem::path dir;
  std::filesystem::path previousAssets;
  tp::RecordingSpeechEngine* speech = nullptr;
};

}  // namespace flowtest
