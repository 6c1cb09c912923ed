// SPDX-License-Identifier: MIT
// Playing a shipped backyard level through the player's inputs: the walking
// axes steered along the navmesh path, taps on the on-screen buttons and a
// held pointer for the hold games.
#pragma once
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "e2e/e2e_fixture.h"
#include "enemy/enemy_sight_new.h"
#include "flow/level_facts.h"
#include "platform/input/input.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/navigation_marker.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_events.h"

namespace levels {

class BackyardLevel : public e2e::ShippedGame {
 protected:
  ~BackyardLevel() override { release(); }

  /// A fresh store at `level` (also the highest unlocked), then the gameplay scene.
  void startLevel(int level) {
    tp::PlayerPrefs::SetInt("Activity", level);
    tp::PlayerPrefs::SetInt("UnlockedLevel", level);
    ASSERT_TRUE(tp::SceneManager::loadSceneNow(kGamePlayScene)) << errors();
    frame();
  }

  bool shown(const std::string& path) {
    tp::GameObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  std::string textOf(const std::string& path) { return object(path).getComponent<tp::Text>()->text; }
  tp::GameObject& player() { return object("/Player"); }
  glm::vec3 playerAt() { return player().node().position(); }
  EnemySightNew& owner() { return *EnemySightNew::inst; }
  bool ownerActive() { return EnemySightNew::inst && EnemySightNew::inst->gameObject().activeInHierarchy(); }
  bool seen() {
    return ownerActive() && (owner().state == EnemySightNew::states::CHASE || owner().state == EnemySightNew::states::ATTACK);
  }

  /// The task panel after the start cutscene (played out, or skipped), closed with its button.
  void intoTheLevel(bool skipCutscene) {
    ASSERT_TRUE(runUntil([&] { return shown("/CutsceneCanvas/SkipButton"); }, 3)) << "the start cutscene plays";
    if (skipCutscene) {
      run(0.5);
      ASSERT_TRUE(click("/CutsceneCanvas/SkipButton"));
    }
    ASSERT_TRUE(runUntil([&] { return shown("/PanelCanvas/TaskPanel/CrossButton"); }, 25)) << errors();
    ASSERT_TRUE(click("/PanelCanvas/TaskPanel/CrossButton"));
    ASSERT_TRUE(ownerActive()) << "closing the task panel lets the owner out";
  }

  /// The one navigation marker that shows now (fails the test when there is not exactly one).
  const tp::NavigationMarker* marker() {
    auto shownMarkers = tp::NavigationMarker::visibleMarkers();
    EXPECT_EQ(shownMarkers.size(), 1u) << "exactly one marker shows the way";
    return shownMarkers.empty() ? nullptr : shownMarkers.front().marker;
  }
  /// Where the shown marker points, on the floor.
  glm::vec3 markedSpot() {
    const tp::NavigationMarker* m = marker();
    if (!m) return playerAt();
    glm::vec3 p = m->targetPosition() - m->offset;
    return tp::Navigation::nearestPoint(p).value_or(p);
  }

  void setAxes(glm::vec2 axes) {
    tp::Input::setAxis("Horizontal", axes.x);
    tp::Input::setAxis("Vertical", axes.y);
  }
  void release() {
    tp::Input::clearAxis("Horizontal");
    tp::Input::clearAxis("Vertical");
  }

  /// Walks to `goal` along the navmesh path by the walking axes, as seen from
  /// the main camera; stops early when `stop` holds. False when it did not get
  /// within `reach` in `limit` seconds.
  bool walkTo(glm::vec3 goal, const std::function<bool()>& stop, float reach = 0.5f, double limit = 60) {
    std::vector<glm::vec3> corners;
    std::vector<glm::vec3> safe;  // where the owner could not see the player, latest last
    double replan = 0;
    glm::vec3 lastCheck = playerAt();
    int pushing = 0, sidestep = 0, side = 1;
    for (int i = 0; i < limit * 60; ++i) {
      if (stop && stop()) return release(), true;
      const glm::vec3 at = playerAt();
      if (glm::length(glm::vec2(goal.x - at.x, goal.z - at.z)) < reach) return release(), true;
      if (replan <= 0) {
        corners = tp::Navigation::findPath(at, goal).corners;
        replan = 0.5;
      }
      replan -= e2e::kFrame;
      while (!corners.empty() && glm::length(glm::vec2(corners.front().x - at.x, corners.front().z - at.z)) < 0.3f)
        corners.erase(corners.begin());
      const glm::vec3 next = corners.empty() ? goal : corners.front();
      const glm::vec3 way = next - at;
      const glm::vec3 ahead = at + (glm::length(way) > 1e-3f ? glm::normalize(way) * 1.5f : glm::vec3(0));
      // A careful player stops short of where the owner looks and waits for
      // him to look away; caught in his view, they step back the way they came.
      glm::vec2 axes = axesToward(way);
      if (exposed(at)) {
        while (!safe.empty() && glm::distance(safe.back(), at) < 0.4f) safe.pop_back();
        axes = safe.empty() ? axesToward(outOfView(at)) : axesToward(safe.back() - at);
      } else {
        if (safe.empty() || glm::distance(safe.back(), at) > 0.5f) safe.push_back(at);
        if (exposed(ahead)) axes = glm::vec2(0);
      }
      // Stuck on something the path does not know (an open door leaf): step aside a moment.
      if (glm::length(axes) > 0.1f) ++pushing;
      if (pushing >= 30) {
        if (glm::distance(lastCheck, at) < 0.2f) sidestep = 25, side = -side;
        pushing = 0;
        lastCheck = at;
      }
      if (sidestep > 0 && glm::length(axes) > 0.1f) {
        --sidestep;
        const glm::vec3 d = glm::normalize(glm::vec3(way.x, 0, way.z));
        axes = axesToward(glm::vec3(d.z, 0, -d.x) * float(side) - d * 0.3f);
      }
      setAxes(axes);
      frame();
    }
    release();
    return false;
  }
  /// Walks to the shown marker until its zone offers the action button, or
  /// takes the player in at once (the marker then moves on).
  bool walkToMarker(const std::function<bool()>& stop = {}) {
    const tp::NavigationMarker* start = marker();
    const glm::vec3 spot = markedSpot();
    auto arrived = [&] {
      if (stop && stop()) return true;
      // A door on the way offers the button too; only the marked zone's counts.
      if (shown("/HUD/Controls/ActionButton") && glm::distance(playerAt(), spot) < 3) return true;
      auto now = tp::NavigationMarker::visibleMarkers();
      return now.empty() || now.front().marker != start;
    };
    return walkTo(spot, arrived, 0.3f);
  }

  /// The axes that move the player along the world direction `d` (the
  /// movement turns them to the main camera's heading on the ground).
  static glm::vec2 axesToward(glm::vec3 d) {
    d.y = 0;
    if (glm::length(d) < 1e-4f) return {0, 0};
    d = glm::normalize(d);
    const tp::Camera* camera = tp::Camera::main();
    glm::vec3 forward = camera ? camera->node().forward() : glm::vec3(0, 0, 1);
    forward.y = 0;
    forward = glm::length(forward) < 1e-4f ? glm::vec3(0, 0, 1) : glm::normalize(forward);
    const glm::vec3 right(forward.z, 0, -forward.x);
    return {glm::dot(d, right), glm::dot(d, forward)};
  }

  /// Whether a player at `p` lies in the fan of the owner's three sight
  /// lines (45 degrees either side of where he faces, and a margin) with
  /// nothing in between: where a turn of his head or a step of his finds them.
  bool exposed(glm::vec3 p) {
    if (!ownerActive()) return false;
    const EnemySightNew& o = owner();
    const glm::vec3 eye = o.node().position() + glm::vec3(0, o.heightMultiplier, 0);
    const glm::vec3 to = p + glm::vec3(0, 1, 0) - eye;
    const float d = glm::length(glm::vec2(to.x, to.z));
    if (d < 1.5f) return true;
    if (d > o.sightDistance) return false;
    glm::vec2 facing(o.node().forward().x, o.node().forward().z);
    if (glm::length(facing) < 1e-4f) return false;
    if (glm::dot(glm::normalize(facing), glm::vec2(to.x, to.z) / d) < std::cos(glm::radians(kFanDegrees))) return false;
    return tp::Physics::lineOfSight(eye, eye + to * (1 - 0.7f / glm::length(to)));
  }
  static constexpr float kFanDegrees = 55;
  /// The way out of the owner's view from `p`: sideways from where he faces, and away.
  glm::vec3 outOfView(glm::vec3 p) {
    glm::vec3 away = p - owner().node().position();
    away.y = 0;
    if (glm::length(away) < 1e-3f) return glm::vec3(1, 0, 0);
    away = glm::normalize(away);
    glm::vec3 f = owner().node().forward();
    f.y = 0;
    glm::vec3 side = away - f * glm::dot(away, f);
    side = glm::length(side) < 1e-3f ? glm::vec3(f.z, 0, -f.x) : glm::normalize(side);
    return side + away * 0.5f;
  }

  /// Runs until the owner walks towards route point `index` (his back turned
  /// on the place to go), at most `limit` seconds.
  /// Meanwhile the player stays put, stepping out of his view when he looks their way.
  bool waitForOwnerHeadingTo(int index, double limit = 60) {
    const bool ok = runUntil([&] {
      setAxes(exposed(playerAt()) ? axesToward(outOfView(playerAt())) : glm::vec2(0));
      return owner().wayPointInd == index;
    }, limit);
    release();
    return ok;
  }

  /// Presses the pointer on the UI object at `path` and keeps it held until `done`.
  bool holdUntil(const std::string& path, const std::function<bool()>& done, double limit) {
    const glm::vec2 point = tp::UIEvents::screenPointOf(object(path));
    tp::Input::setPointer(point);
    tp::Input::pressPointer(0);
    const bool ok = runUntil(done, limit);
    tp::Input::releasePointer(0);
    frame();
    return ok;
  }

  /// Presses the shown action button, after checking what it says.
  void pressAction(const std::string& label) {
    ASSERT_TRUE(runUntil([&] { return shown("/HUD/Controls/ActionButton"); }, 1)) << "the button is offered for " << label;
    EXPECT_EQ(textOf("/HUD/Controls/ActionButton/Label"), label);
    ASSERT_TRUE(click("/HUD/Controls/ActionButton"));
  }

  bool cutscenePlaying() { return shown("/CutsceneCamera"); }
  /// A middle cutscene plays out to its end and the player is back.
  void watchCutscene(double limit = 12) {
    ASSERT_TRUE(runUntil([&] { return cutscenePlaying(); }, 2)) << "a cutscene starts";
    ASSERT_TRUE(runUntil([&] { return !cutscenePlaying(); }, limit)) << "the cutscene ends";
    ASSERT_TRUE(shown("/Player"));
  }

  bool has(const std::vector<std::string>& events, const std::string& name) {
    return std::find(events.begin(), events.end(), name) != events.end();
  }
};

}  // namespace levels
