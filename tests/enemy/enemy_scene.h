// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <string>

#include "enemy/enemy_sight_new.h"
#include "enemy/player_damage.h"
#include "platform/audio/audio_source.h"
#include "flow/gameplay_scene.h"
#include "flow/level_facts.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_system.h"

namespace enemytest {

/// The small gameplay scene of the flow tests, with a 40 m floor, a player
/// character ("Hero", tagged "Player", a capsule 0.35 m wide) far from the
/// house, the enemy ("Enemy", inactive until a test lets it go) with its
/// agent, mover, animator, kinematic body and noticing zone, the same route
/// for every level (start (0, 0, 0) facing +z, then (-6, 0, 6), (6, 0, 6)),
/// and the death stage of PlayerDamage.
inline tp::Json enemyScene(float zone = 3) {
  tp::Json scene = flowtest::gameplayScene(flowtest::defaultTasks());
  auto& objects = scene["objects"];
  for (auto it = objects.begin(); it != objects.end();) {
    if ((*it)["name"] == "Rec") {
      it = objects.erase(it);
      continue;
    }
    if ((*it)["name"] == "Levels")
      for (auto& level : (*it)["children"]) level["components"][0]["OnInit"] = tp::Json::array();
    if ((*it)["name"] == "Hero")
      *it = tp::Json::parse(R"({"id": "hero", "name": "Hero", "tag": "Player", "active": false, "position": [0, 0, -15],
        "components": [{"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
                       {"type": "Animator", "controller": "Player"}]})");
    if ((*it)["name"] == "Enemy") {
      *it = tp::Json::parse(R"({"id": "enemy", "name": "Enemy", "tag": "DrevvyEnemy", "active": false,
        "position": [15, 0, 15],
        "components": [{"type": "Animator", "controller": "Enemy"},
                       {"type": "NavMeshAgent", "speed": 1},
                       {"type": "AIDestinationSetter"},
                       {"type": "ThirdPersonCharacter"},
                       {"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8},
                       {"type": "Rigidbody", "isKinematic": true},
                       {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0]},
                       {"type": "EnemySightNew", "patrolSpeed": 1, "chaseSpeed": 2, "investigateWait": 10}],
        "children": [{"name": "Model", "position": [0, 1, 0],
                      "components": [{"type": "SkinnedMeshRenderer", "mesh": "Capsule"}]}]})");
      (*it)["components"][6]["size"] = {zone, 2, zone};
    }
    if ((*it)["name"] == "Game")
      (*it)["components"].push_back({{"type", "AudioSource"}, {"clip", "alarm"}, {"playOnAwake", false}});
    if ((*it)["name"] == "Positions") {
      tp::Json groups = tp::Json::array();
      for (int i = 0; i < 10; ++i)
        groups.push_back(tp::Json::parse(R"({"name": "Level", "children": [
          {"name": "Start", "position": [0, 0, 0]},
          {"name": "West", "position": [-6, 0, 6]},
          {"name": "East", "position": [6, 0, 6]}]})"));
      (*it)["children"] = groups;
    }
    ++it;
  }
  objects.push_back(tp::Json::parse(R"({"name": "Floor", "position": [0, -0.5, 0],
    "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})"));
  objects.push_back(tp::Json::parse(R"({"id": "damage", "name": "PlayerDamage",
    "components": [{"type": "PlayerDamage", "hit": "hit", "hurtSound": "hurt", "PlayerCamera": "pcam", "otherCame": "deathCam",
                    "ragDoll": "ragdoll", "PlayerPosition": "fallPose"},
                   {"type": "AudioSource", "playOnAwake": false}],
    "children": [{"id": "deathCam", "name": "DeathCamera", "active": false, "components": [{"type": "Camera"}]},
                 {"name": "DeathView", "active": false}]})"));
  // The ragdoll: a body that falls as one, and bones that go limp once its RagDoll switches the animation off.
  objects.push_back(tp::Json::parse(R"({"id": "ragdoll", "name": "Ragdoll", "active": false, "position": [0, 3, -10],
    "components": [{"type": "Rigidbody", "mass": 60},
                   {"type": "BoxCollider", "center": [0, 0.9, 0], "size": [0.5, 1.8, 0.3]},
                   {"type": "Animator", "controller": "Player"}, {"type": "RagDoll"}, {"type": "RagdollRig"}],
    "children": [{"name": "Model", "position": [0, 0.9, 0], "children": [{"name": "Arms", "position": [0, 0.3, 0]}]}]})"));
  objects.push_back(tp::Json::parse(R"({"id": "fallPose", "name": "FallPose", "position": [5, 0.1, -5], "rotation": [0, 90, 0]})"));
  return scene;
}

/// Gameplay tests with the enemy: the scene above at level 2 (no player
/// scaling), the shipped animator controllers and clips.
class EnemyTest : public flowtest::GameplayTest {
 protected:
  EnemyTest() {
    audio = &tp::audio::useNullBackend();
    for (const char* folder : {"animators", "models", "audio"})
      std::filesystem::copy(previousAssets / folder, dir / "assets" / folder, std::filesystem::copy_options::recursive);
  }

  /// Loads the scene (optionally changed by `edit`) and runs its first frame.
  void start(const std::function<void(tp::Json&)>& edit = {}, float zone = 3) {
    tp::PlayerPrefs::SetInt("Activity", 2);
    tp::Json scene = enemyScene(zone);
    if (edit) edit(scene);
    writeScene(kGamePlayScene, scene);
    if (!tp::SceneManager::loadSceneNow(kGamePlayScene)) throw std::logic_error("enemy scene did not load");
    frame();
  }
  /// Lets the enemy go (as closing the task panel does) and runs two frames.
  EnemySightNew& release() {
    object("Enemy").setActive(true);
    frame();
    frame();
    return enemy();
  }
  EnemySightNew& enemy() { return component<EnemySightNew>("Enemy"); }
  tp::GameObject& hero() { return object("Hero"); }
  /// Puts the player at `position` now, its collider too.
  void placePlayer(glm::vec3 position) {
    hero().node().setPosition(position);
    tp::PhysicsSystem::get().sync(*hero().getComponent<tp::CharacterController>());
  }
  /// The clips played once on `object`'s audio source so far.
  std::vector<std::string> oneShots(tp::GameObject& object) {
    std::vector<std::string> clips;
    for (const auto& e : audio->eventsOf(tp::AudioEvent::Kind::OneShot, object.getComponent<tp::AudioSource>()->id()))
      clips.push_back(e.clip);
    return clips;
  }
  tp::NullAudioBackend* audio = nullptr;

  /// Objects of the scene file to add, as JSON text.
  static void add(tp::Json& scene, const std::string& json) { scene["objects"].push_back(tp::Json::parse(json)); }
  /// Runs frames until `done` holds, at most `seconds`; returns whether it did.
  bool runUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < seconds * 60; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
};

}  // namespace enemytest
