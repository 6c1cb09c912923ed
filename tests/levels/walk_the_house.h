// SPDX-License-Identifier: MIT
#pragma once
// A shipped level played from a fresh store through the player's inputs:
// the movement axes, pointer presses and drags, and taps on UI buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "e2e/e2e_fixture.h"
#include "enemy/enemy_sight_new.h"
#include "flow/game_manager.h"
#include "flow/level_facts.h"
#include "flow/player_prefs_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/nav/navigation.h"
#include "platform/render/camera.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/navigation_marker.h"
#include "platform/ui/ui_events.h"

namespace levels {

class LevelRun : public e2e::ShippedGame {
 protected:
  using S = EnemySightNew::states;

  /// Loads the gameplay scene at `level` as the current and highest unlocked level.
  void startLevel(int level) {
    tp::PlayerPrefs::SetInt("Activity", level);
    tp::PlayerPrefs::SetInt("UnlockedLevel", level);
    ASSERT_TRUE(tp::SceneManager::loadSceneNow(kGamePlayScene)) << errors();
    frame();
  }
  bool shows(const std::string& path) {
    tp::GameObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  /// Waits through the start cutscene (or skips it) and closes the task panel.
  void throughTheStart(bool skip) {
    ASSERT_TRUE(runUntil([&] { return shows("/CutsceneCanvas"); }, 2)) << errors();
    if (skip) {
      run(0.5);
      ASSERT_TRUE(click("/CutsceneCanvas/SkipButton"));
    }
    ASSERT_TRUE(runUntil([&] { return shows("/PanelCanvas/TaskPanel/CrossButton"); }, 20)) << errors();
    ASSERT_TRUE(click("/PanelCanvas/TaskPanel/CrossButton"));
    ASSERT_TRUE(shows("/Drevvy"));
  }

  EnemySightNew& owner() { return *EnemySightNew::inst; }
  bool ownerAlive() { return EnemySightNew::inst && EnemySightNew::inst->isActiveAndEnabled(); }
  bool seen() { return ownerAlive() && (owner().state == S::CHASE || owner().state == S::ATTACK); }
  glm::vec3 playerAt() { return object("/Player").node().position(); }

  /// The markers that show now.
  std::vector<const tp::NavigationMarker*> markers() {
    std::vector<const tp::NavigationMarker*> out;
    for (const auto& m : tp::NavigationMarker::visibleMarkers()) out.push_back(m.marker);
    return out;
  }
  /// The one marker that shows, its object's name, or why not.
  std::string marked() {
    auto shown = markers();
    if (shown.size() != 1) return std::to_string(shown.size()) + " markers";
    return shown.front()->gameObject().name();
  }

  /// Walks the player along the navmesh to `to` with the movement axes,
  /// opening a door that stands in the way; false when it
  /// did not get within `reach` in `limit` seconds or the owner saw it.
  bool walkTo(glm::vec3 to, float reach = 0.4f, double limit = 40, bool mindTheOwner = true) {
    std::vector<glm::vec3> corners;
    double plannedAt = -1;
    glm::vec3 last = playerAt();
    double stuckSince = engine->clock().time;
    for (int i = 0; i < limit * 60; ++i) {
      if (mindTheOwner && seen()) break;
      const glm::vec3 at = playerAt();
      if (flat(at - to) < reach) {
        release();
        return true;
      }
      const double now = engine->clock().time;
      if (now - plannedAt > 0.5) {
        corners = tp::Navigation::findPath(at, to).corners;
        if (corners.empty()) corners = {to};
        plannedAt = now;
      }
      while (corners.size() > 1 && flat(corners.front() - at) < 0.25f) corners.erase(corners.begin());
      if (flat(at - last) > 0.05f) {
        last = at;
        stuckSince = now;
      } else if (now - stuckSince > 0.5) {
        // A closed door in the way: its zone offers the door or the action button.
        if (shows("/HUD/Controls/DoorButton")) click("/HUD/Controls/DoorButton");
        else if (shows("/HUD/Controls/ActionButton")) click("/HUD/Controls/ActionButton");
        stuckSince = now;
      }
      steer(corners.front() - at);
      frame();
    }
    release();
    return false;
  }
  /// Walks to the one marker that shows.
  bool walkToMarker() {
    auto shown = markers();
    if (shown.size() != 1) return false;
    const tp::NavigationMarker& m = *shown.front();
    return walkTo(m.target ? m.target->position() : m.node().position());
  }
  /// Waits until the owner's route heads for its point `index` (he has left
  /// the room the player means to go into).
  bool waitForTheOwnerHeadingTo(int index, double limit = 60) {
    return runUntil([&] { return !ownerAlive() || owner().wayPointInd == index; }, limit);
  }
  bool pressAction() { return shows("/HUD/Controls/ActionButton") && click("/HUD/Controls/ActionButton"); }

  /// A finger press at the screen point of `world`, a drag through `path`
  /// (`framesPerPoint` frames each), and the release.
  void drag(glm::vec3 world, const std::vector<glm::vec3>& path, int framesPerPoint) {
    tp::Input::setPointer(screen(world));
    tp::Input::pressPointer();
    frame();
    for (glm::vec3 p : path)
      for (int f = 1; f <= framesPerPoint; ++f) {
        tp::Input::setPointer(screen(p));
        frame();
      }
    tp::Input::releasePointer();
    frame();
  }
  /// Holds the pointer on the UI element at `path` for `seconds`.
  void holdButton(const std::string& path, double seconds) {
    tp::Input::setPointer(tp::UIEvents::screenPointOf(object(path)));
    tp::Input::pressPointer();
    run(seconds);
    tp::Input::releasePointer();
    frame();
  }
  static glm::vec2 screen(glm::vec3 world) { return glm::vec2(tp::Camera::main()->worldToScreenPoint(world)); }

  void expectWon(int level) {
    EXPECT_EQ(tp::PlayerPrefs::GetInt("UnlockedLevel"), level + 1) << "the next level unlocks";
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), level);
    auto events = analyticsEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "GamePlay" + std::to_string(level)), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "ActivityComplete" + std::to_string(level)), events.end());
    EXPECT_EQ(std::find(events.begin(), events.end(), "Levelfailed" + std::to_string(level)), events.end());
  }
  /// Walks straight at the owner until he sees the player, then waits to be caught.
  void getCaught(int level) {
    ASSERT_TRUE(runUntil([&] {
      if (!seen()) {
        const glm::vec3 at = playerAt();
        std::vector<glm::vec3> corners = tp::Navigation::findPath(at, owner().node().position()).corners;
        glm::vec3 to = corners.size() > 1 ? corners[1] : owner().node().position();
        if (flat(to - at) < 0.3f && corners.size() > 2) to = corners[2];
        steer(to - at);
        if (shows("/HUD/Controls/DoorButton")) click("/HUD/Controls/DoorButton");
      } else {
        release();
      }
      return shows("/PanelCanvas/LosePanel");
    }, 90)) << "never caught; the owner is " << EnemySightNew::stateName(owner().state);
    release();
    auto events = analyticsEvents();
    EXPECT_EQ(events.back(), "Levelfailed" + std::to_string(level));
    ASSERT_TRUE(runUntil([] { return tp::Time::timeScale() == 0; }, 2));
    EXPECT_EQ(PlayerPrefsManager::ActivityPref(), level);
    EXPECT_EQ(PlayerPrefsManager::UnlockedActivityPref(), level) << "a lost level unlocks nothing";
  }

  /// Where the player and the owner are, for failure messages.
  std::string where() {
    const glm::vec3 p = playerAt();
    std::string out = "player at " + std::to_string(p.x) + ", " + std::to_string(p.z);
    if (ownerAlive()) {
      const glm::vec3 o = owner().node().position();
      out += "; owner " + std::string(EnemySightNew::stateName(owner().state)) + " at " + std::to_string(o.x) + ", " +
             std::to_string(o.z);
    }
    return out;
  }

  static float flat(glm::vec3 d) { return glm::length(glm::vec2(d.x, d.z)); }

 private:
  /// The axes that walk along `direction` as the player's camera sees it.
  void steer(glm::vec3 direction) {
    direction.y = 0;
    if (glm::length(direction) < 1e-4f) return release();
    direction = glm::normalize(direction);
    const tp::Camera* camera = tp::Camera::main();
    glm::vec3 forward = camera ? camera->node().forward() : glm::vec3(0, 0, 1);
    forward.y = 0;
    forward = glm::length(forward) < 1e-4f ? glm::vec3(0, 0, 1) : glm::normalize(forward);
    const glm::vec3 right(forward.z, 0, -forward.x);
    tp::Input::setAxis("Horizontal", glm::dot(direction, right));
    tp::Input::setAxis("Vertical", glm::dot(direction, forward));
  }
  void release() {
    tp::Input::setAxis("Horizontal", 0);
    tp::Input::setAxis("Vertical", 0);
  }
};

}  // namespace levels
