// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "flow/gameplay_scene.h"
#include "platform/core/guard.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_events.h"

namespace zonetest {

using flowtest::kFrame;

/// Records the calls event lists make on it with the game time of each.
class ZoneRecorder : public tp::Component {
 public:
  struct Entry {
    double time;
    std::string what;
  };
  static std::vector<Entry>& journal() {
    static std::vector<Entry> entries;
    return entries;
  }
  static std::vector<std::string> marks() {
    std::vector<std::string> out;
    for (auto& e : journal()) out.push_back(e.what);
    return out;
  }
  static int count(const std::string& what) {
    int n = 0;
    for (auto& e : journal()) n += e.what == what;
    return n;
  }
  void Mark(std::string what) { journal().push_back({tp::Time::time(), std::move(what)}); }
  static void bind(tp::Binder<ZoneRecorder>& b) { b.op("Mark", &ZoneRecorder::Mark); }
};

/// An event list of one ZoneRecorder.Mark(`what`) call, as scene JSON.
inline std::string marks(const std::string& what) {
  return R"([{"target": "zoneRec", "component": "ZoneRecorder", "op": "Mark", "arg": ")" + what + R"("}])";
}

/// The fixture gameplay scene (a level controller with its action button,
/// a dialogue panel, the win panel) on a level from 0 to 9, its player
/// ("Hero") tagged "Player" with a capsule, colliders tagged "Cycle" (CycleBox), "Car" (CarBox) and none (CrateBox),
/// plus the test's own zone objects. Trigger contacts are sent as the
/// physics step sends them, straight to the zone's components.
class ZoneTest : public flowtest::GameplayTest {
 protected:
  ZoneTest() { ZoneRecorder::journal().clear(); }

  /// `zones`: JSON objects (comma separated) added to the scene.
  void startWith(const std::string& zones, int level = 2) {
    tp::Json scene = flowtest::gameplayScene(flowtest::defaultTasks());
    for (auto& o : scene["objects"])
      if (o["name"] == "Hero") {
        o["tag"] = "Player";
        o["position"] = {0, 0, -50};  // clear of the zones: contacts come from the test alone
        o["components"].push_back({{"type", "CharacterController"}});
      } else if (o["name"] == "ActionButton" || o["name"] == "DoorButton") {
        o["children"] = tp::Json::parse(R"([{"name": "Label", "components": [{"type": "Text", "text": "Action"}]}])");
      }
    scene["objects"].push_back(tp::Json::parse(R"({"id": "zoneRec", "name": "ZoneRec", "components": [{"type": "ZoneRecorder"}]})"));
    scene["objects"].push_back(tp::Json::parse(R"({"name": "CycleBox", "tag": "Cycle", "components": [{"type": "BoxCollider"}]})"));
    scene["objects"].push_back(tp::Json::parse(R"({"name": "CarBox", "tag": "Car", "components": [{"type": "BoxCollider"}]})"));
    scene["objects"].push_back(tp::Json::parse(R"({"name": "CrateBox", "tag": "Untagged", "components": [{"type": "BoxCollider"}]})"));
    for (auto& z : tp::Json::parse("[" + zones + "]")) scene["objects"].push_back(z);
    tp::PlayerPrefs::SetInt("Activity", level);
    writeScene("GamePlayScene", scene);
    if (!tp::SceneManager::loadSceneNow("GamePlayScene"))
      throw std::logic_error("zone scene did not load:\n" + errors());
    frame();
    if (log.errorCount() != 0) throw std::logic_error("zone scene started with errors:\n" + errors());
  }

  tp::Collider& collider(const std::string& path) { return component<tp::Collider>(path); }
  tp::Collider& player() { return collider("Hero"); }
  void enter(const std::string& zone, tp::Collider& other) { send(zone, other, true); }
  void leave(const std::string& zone, tp::Collider& other) { send(zone, other, false); }

  tp::Button& button() { return *game().ActionButton; }
  bool buttonShown() { return button().gameObject().activeSelf(); }
  std::string buttonLabel() { return object("ActionButton/Label").getComponent<tp::Text>()->text; }
  /// A tap on the level's action button.
  bool press() { return tp::UIEvents::click(button().gameObject()); }

  std::string errors() {
    std::string out;
    for (auto& line : log.sink().lines)
      if (line.level == tp::LogLevel::Error) out += line.text + "\n";
    return out;
  }

 private:
  void send(const std::string& zone, tp::Collider& other, bool entering) {
    tp::GameObject& o = object(zone);
    for (auto& c : o.components())
      tp::guarded({&o, c.get(), entering ? "onTriggerEnter" : "onTriggerExit"}, [&] {
        if (entering) c->onTriggerEnter(other);
        else c->onTriggerExit(other);
      });
  }
};

}  // namespace zonetest
