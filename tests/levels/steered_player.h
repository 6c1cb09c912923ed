// SPDX-License-Identifier: MIT
#pragma once
// Plays a shipped level through the player's inputs: the movement axes
// towards the shown navigation marker along the navmesh, taps on the HUD's
// buttons, and pointer presses, drags and holds on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../e2e/e2e_fixture.h"
#include "enemy/enemy_sight_new.h"
#include "flow/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "platform/nav/navigation.h"
#include "platform/reflect/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/navigation_marker.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_events.h"

namespace levels {

inline float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

class SteeredPlayer : public e2e::ShippedGame {
 protected:
  static constexpr const char* kActionButton = "/HUD/Controls/ActionButton";
  static constexpr const char* kDoorButton = "/HUD/Controls/DoorButton";

  /// Stores `level` as the current and highest unlocked level of the fresh
  /// store and loads the gameplay scene (strictly).
  void startLevel(int level) {
    tp::PlayerPrefs::SetInt("Activity", level);
    tp::PlayerPrefs::SetInt("UnlockedLevel", level);
    ASSERT_TRUE(tp::SceneManager::loadSceneNow("GamePlayScene")) << errors();
    frame();
  }

  GameManager& game() { return *GameManager::instance; }
  glm::vec3 playerAt() { return game().player->node().position(); }
  EnemySightNew* owner() {
    EnemySightNew* e = EnemySightNew::inst.get();
    return e && e->isActiveAndEnabled() ? e : nullptr;
  }
  bool shows(const std::string& path) {
    tp::GameObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  std::string actionLabel() {
    if (!shows(kActionButton)) return "";
    return object(std::string(kActionButton) + "/Label").getComponent<tp::Text>()->text;
  }
  bool won() { return game().winPanel->activeInHierarchy(); }
  bool lost() { return game().loosePanel->activeInHierarchy(); }

  /// Waits for the level's task panel (after the start cutscene) and closes it with its cross.
  bool closeTaskPanel(double limit) {
    if (!runUntil([&] { return shows("/PanelCanvas/TaskPanel/CrossButton"); }, limit)) return false;
    click("/PanelCanvas/TaskPanel/CrossButton");
    frame();
    return !shows("/PanelCanvas/TaskPanel");
  }

  /// The one marker that shows, or null.
  const tp::NavigationMarker* marker() {
    auto shown = tp::NavigationMarker::visibleMarkers();
    return shown.size() == 1 ? shown.front().marker : nullptr;
  }
  /// The shown marker's label; several are listed with "+", none is "".
  std::string markerLabel() {
    std::string out;
    for (const auto& shown : tp::NavigationMarker::visibleMarkers()) out += (out.empty() ? "" : "+") + shown.marker->label;
    return out;
  }

  /// The axes that move the player along `direction` as the player's camera looks.
  static glm::vec2 axesFor(glm::vec3 direction) {
    const tp::Camera* camera = tp::Camera::main();
    glm::vec3 forward = camera ? camera->node().forward() : glm::vec3(0, 0, 1);
    forward.y = 0;
    if (glm::length(forward) < 1e-4f) return {direction.x, direction.z};
    forward = glm::normalize(forward);
    const glm::vec3 right(forward.z, 0, -forward.x);
    return {glm::dot(direction, right), glm::dot(direction, forward)};
  }
  void setAxes(glm::vec2 axes) {
    if (axes == glm::vec2(0.0f)) {
      tp::Input::clearAxis("Horizontal");
      tp::Input::clearAxis("Vertical");
      return;
    }
    tp::Input::setAxis("Horizontal", axes.x);
    tp::Input::setAxis("Vertical", axes.y);
  }

  /// Walks along the navmesh towards `goal` until `arrived` holds (or the
  /// player stands within 0.4 m of it); a closed door in the way is opened
  /// with its button. False after `limit` seconds or a lost level.
  bool walkTo(glm::vec3 goal, double limit, const std::function<bool()>& arrived = {}) {
    std::vector<glm::vec3> corners;
    glm::vec3 lastCheck = playerAt();
    for (int i = 0; i < limit * 60; ++i) {
      if (lost()) break;
      const glm::vec3 at = playerAt();
      if ((arrived && arrived()) || flatDistance(at, goal) < 0.4f) {
        setAxes({0, 0});
        frame();
        return true;
      }
      if (i % 30 == 0) {
        corners = tp::Navigation::findPath(at, goal).corners;
        if (corners.empty()) corners = {goal};
      }
      if (i % 60 == 59) {
        if (flatDistance(at, lastCheck) < 0.3f) {
          if (shows(kDoorButton)) click(kDoorButton);
          else if (actionLabel() == "Open door") click(kActionButton);
        }
        lastCheck = at;
      }
      while (corners.size() > 1 && flatDistance(corners.front(), at) < 0.3f) corners.erase(corners.begin());
      glm::vec3 d = corners.front() - at;
      d.y = 0;
      setAxes(glm::length(d) > 1e-3f ? axesFor(glm::normalize(d)) : glm::vec2(0.0f));
      frame();
    }
    setAxes({0, 0});
    return false;
  }

  /// Walks to the shown marker until the action button offers `label`, then presses it.
  bool doStep(const std::string& label, double limit = 40) {
    const tp::NavigationMarker* m = marker();
    if (!m) {
      ADD_FAILURE() << "no single marker shows before '" << label << "'";
      return false;
    }
    const glm::vec3 goal = m->targetPosition() - m->offset;
    if (!walkTo(goal, limit, [&] { return actionLabel() == label; })) {
      const glm::vec3 at = playerAt();
      ADD_FAILURE() << "did not reach '" << label << "' (marker " << m->label << ")" << (lost() ? ": caught" : "")
                    << " at " << at.x << ", " << at.y << ", " << at.z << "; the button offers '" << actionLabel() << "'";
      return false;
    }
    if (!runUntil([&] { return actionLabel() == label; }, 2)) {
      ADD_FAILURE() << "the action button does not offer '" << label << "' but '" << actionLabel() << "'"
                    << (lost() ? ": caught" : "") << "; the owner "
                    << (owner() ? EnemySightNew::stateName(owner()->state) : "away");
      return false;
    }
    click(kActionButton);
    frame();
    return true;
  }

  /// Walks onto the shown marker's place (a zone that acts on entry).
  bool walkOntoMarker(double limit = 40) {
    const tp::NavigationMarker* m = marker();
    if (!m) return false;
    return walkTo(m->targetPosition() - m->offset, limit);
  }

  /// Waits until the owner heads for route point `index`: he has just left the part of his round before it.
  bool waitForOwnerHeadingTo(int index, double limit = 60) {
    return runUntil([&] { return owner() && owner()->wayPointInd == index; }, limit);
  }

  std::optional<glm::vec2> screenPoint(const tp::GameObject& o) {
    const tp::Camera* camera = tp::Camera::main();
    if (!camera) return std::nullopt;
    glm::vec3 p = camera->worldToScreenPoint(o.node().position());
    if (p.z <= 0) return std::nullopt;
    return glm::vec2(p);
  }
  /// Presses at `from`, moves through `path` (`framesPerPoint` each), releases.
  void drag(glm::vec2 from, const std::vector<glm::vec2>& path, int framesPerPoint) {
    tp::Input::setPointer(from);
    tp::Input::pressPointer();
    frame();
    for (glm::vec2 p : path) {
      tp::Input::setPointer(p);
      for (int i = 0; i < framesPerPoint; ++i) frame();
    }
    tp::Input::releasePointer();
    frame();
  }
  /// Holds the pointer down on the UI element at `path` for `seconds`.
  void holdOn(const std::string& path, double seconds) {
    tp::Input::setPointer(tp::UIEvents::screenPointOf(object(path)));
    tp::Input::pressPointer();
    run(seconds);
    tp::Input::releasePointer();
    frame();
  }
  /// Screen points of the active objects tagged `tag` under `root`, nearest first from `from`.
  std::vector<glm::vec2> piecePath(const std::string& root, const std::string& tag, glm::vec2 from) {
    std::vector<glm::vec2> left;
    std::function<void(tp::Node&)> walk = [&](tp::Node& n) {
      tp::GameObject& o = n.gameObject();
      if (o.activeInHierarchy() && o.compareTag(tag))
        if (auto p = screenPoint(o)) left.push_back(*p);
      for (tp::Node* c : n.children()) walk(*c);
    };
    walk(object(root).node());
    std::vector<glm::vec2> path;
    glm::vec2 at = from;
    while (!left.empty()) {
      auto nearest = std::min_element(left.begin(), left.end(),
                                      [&](glm::vec2 a, glm::vec2 b) { return glm::distance(a, at) < glm::distance(b, at); });
      at = *nearest;
      path.push_back(at);
      left.erase(nearest);
    }
    return path;
  }
  int activeTagged(const std::string& root, const std::string& tag) {
    int n = 0;
    std::function<void(tp::Node&)> walk = [&](tp::Node& node) {
      if (node.gameObject().activeInHierarchy() && node.gameObject().compareTag(tag)) ++n;
      for (tp::Node* c : node.children()) walk(*c);
    };
    walk(object(root).node());
    return n;
  }

  /// Walks into the owner's sight and waits to be caught.
  bool getCaught(double limit) {
    // Walks of 1.5 s: long enough for the walk to open a closed door on the way.
    for (double t = 0; t < limit && !lost(); t += 1.5) {
      if (EnemySightNew* o = owner()) walkTo(o->node().position(), 1.5);
      else run(1.5);
    }
    return lost();
  }
  bool analyticsHas(const std::string& name) {
    auto events = analyticsEvents();
    return std::find(events.begin(), events.end(), name) != events.end();
  }
};

}  // namespace levels
