// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "interaction/zone_fixture.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/physics/shape_colliders.h"

namespace doortest {

using zonetest::kFrame;
using zonetest::marks;
using zonetest::ZoneRecorder;

/// A door of the shipped controller "Door" at x = `x`, closing the doorway
/// from x - 1 to x + 1 in the plane z = `z`: "<name>" places it, its child
/// "<name>/Leaf" sits at the hinge (x - 1) with the Animator, a kinematic
/// body and a 2 x 2.2 x 0.1 box; opened it swings a quarter turn about the
/// hinge and leaves the doorway free.
inline std::string door(const std::string& name, float x, float z = 0) {
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", 0, " + std::to_string(z) +
         R"(], "children": [
    {"id": ")" + name + R"(Leaf", "name": "Leaf", "position": [-1, 0, 0], "components": [
      {"type": "Animator", "controller": "Door"},
      {"type": "Rigidbody", "isKinematic": true},
      {"type": "BoxCollider", "center": [1, 1.1, 0], "size": [2, 2.2, 0.1]}]}]})";
}

/// A trigger zone "<name>" with the component JSON `component` (a door's).
inline std::string zone(const std::string& name, const std::string& component, float x = 0) {
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
         R"(, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 3]}, )" + component + "]}";
}

/// The zone tests' gameplay scene with the shipped animator controllers and
/// sounds, and the level's door button; sounds are recorded.
class DoorTest : public zonetest::ZoneTest {
 protected:
  DoorTest() {
    audio = &tp::audio::useNullBackend();
    for (const char* folder : {"animators", "models", "audio"})
      std::filesystem::copy(previousAssets / folder, dir / "assets" / folder, std::filesystem::copy_options::recursive);
  }

  tp::Button& doorButton() { return *game().DoorBtn; }
  bool doorButtonShown() { return doorButton().gameObject().activeSelf(); }
  bool pressDoorButton() { return tp::UIEvents::click(doorButton().gameObject()); }
  std::string doorButtonLabel() { return object("DoorButton/Label").getComponent<tp::Text>()->text; }

  tp::Animator& animator(const std::string& leaf) { return component<tp::Animator>(leaf); }
  /// The state a door plays, or the one it fades into.
  std::string stateOf(const std::string& leaf) {
    tp::Animator& a = animator(leaf);
    return a.isInTransition() ? a.nextStateName() : a.currentStateName();
  }
  /// The leaf's turn about the vertical, in degrees.
  float yaw(const std::string& leaf) { return object(leaf).node().localEulerAngles().y; }
  bool zoneOn(const std::string& name) { return component<tp::BoxCollider>(name).enabled(); }

  /// The clips played on `object`'s audio source so far.
  std::vector<std::string> played(const std::string& object) {
    std::vector<std::string> clips;
    for (const auto& e : audio->eventsOf(tp::AudioEvent::Kind::Play, component<tp::AudioSource>(object).id()))
      clips.push_back(e.clip);
    return clips;
  }

  tp::NullAudioBackend* audio = nullptr;

 public:
  // For door kinds described by tables.
  void enterAs(const std::string& zone, const std::string& who) { enter(zone, collider(who)); }
  void leaveAs(const std::string& zone, const std::string& who) { leave(zone, collider(who)); }
  void pressDoor() { ASSERT_TRUE(pressDoorButton()); }
  void pressAction() { ASSERT_TRUE(press()); }
};

}  // namespace doortest
