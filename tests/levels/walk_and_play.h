// SPDX-License-Identifier: MIT
// Playing a shipped level through the player's inputs: the joystick axes
// along a navmesh path, pointer presses, drags and holds on what the screen
// shows, and clicks on the buttons it offers.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "enemy/enemy_sight_new.h"
#include "flow/game_manager.h"
#include "flow/level_facts.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/nav/navigation.h"
#include "platform/render/camera.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/navigation_marker.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_events.h"

namespace levels {

using S = EnemySightNew::states;

class LevelPlay : public e2e::ShippedGame {
 protected:
  ~LevelPlay() override { release(); }

  /// The gameplay scene at `level`, stored as the current and highest
  /// unlocked level of a fresh store.
  void startLevel(int level) {
    tp::PlayerPrefs::SetInt("Activity", level);
    tp::PlayerPrefs::SetInt("UnlockedLevel", level);
    ASSERT_TRUE(tp::SceneManager::loadSceneNow(kGamePlayScene)) << errors();
    frame();
  }

  bool active(const std::string& path) {
    tp::GameObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  glm::vec3 playerAt() { return object("/Player").node().position(); }
  EnemySightNew* owner() {
    EnemySightNew* e = EnemySightNew::inst.get();
    return e && e->isActiveAndEnabled() ? e : nullptr;
  }
  bool caught() {
    EnemySightNew* e = owner();
    return active("/PanelCanvas/LosePanel") || (e && (e->state == S::CHASE || e->state == S::ATTACK));
  }

  /// The start cutscene plays out, the task panel types and its cross closes it.
  void readTheTask() {
    ASSERT_TRUE(runUntil([&] { return active("/CutsceneCanvas"); }, 2));
    ASSERT_TRUE(runUntil([&] { return !active("/CutsceneCanvas"); }, 16)) << "the start cutscene never ended";
    ASSERT_TRUE(runUntil([&] { return active("/PanelCanvas/TaskPanel/CrossButton"); }, 15));
    ASSERT_TRUE(click("/PanelCanvas/TaskPanel/CrossButton"));
    ASSERT_TRUE(owner()) << "closing the task panel lets the owner in";
  }

  /// The one marker on show, as the player sees it.
  const tp::NavigationMarker* shownMarker() {
    auto shown = tp::NavigationMarker::visibleMarkers();
    return shown.size() == 1 ? shown.front().marker : nullptr;
  }

  /// Holds the joystick towards `to` along a navmesh path until the player is
  /// within `near` of it or `stop` holds (true), or `limit` seconds pass.
  bool walkTo(glm::vec3 to, float near, const std::function<bool()>& stop, double limit = 40, bool quiet = false) {
    tp::NavPath path = tp::Navigation::findPath(playerAt(), to);
    std::vector<glm::vec3> corners = path.corners;
    if (corners.empty()) corners.push_back(to);
    std::size_t next = 0;
    bool arrived = false;
    for (int i = 0; i < limit * 60 && !arrived; ++i) {
      if (stop && stop()) {
        arrived = true;
        break;
      }
      glm::vec3 at = playerAt();
      glm::vec3 flatTo(to.x, at.y, to.z);
      if (glm::distance(at, flatTo) < near) {
        arrived = true;
        break;
      }
      while (next + 1 < corners.size() && glm::distance(glm::vec2(at.x, at.z), glm::vec2(corners[next].x, corners[next].z)) < 0.3f) ++next;
      steer(corners[next] - at);
      frame();
    }
    steer(glm::vec3(0));
    frame();
    if (!arrived && !quiet) {
      std::string why = "walk: path status " + std::to_string(int(path.status)) + ", corners";
      for (glm::vec3 c : corners) why += " (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ")";
      if (EnemySightNew* e = owner())
        why += "; the owner at " + std::to_string(e->node().position().x) + ", " + std::to_string(e->node().position().z) + " in state " + EnemySightNew::stateName(e->state);
      ADD_FAILURE() << why;
    }
    return arrived;
  }
  /// Joystick axes that move the player along `world` (the view turns them).
  void steer(glm::vec3 world) {
    world.y = 0;
    if (glm::length(world) < 1e-3f) {
      tp::Input::setAxis("Horizontal", 0);
      tp::Input::setAxis("Vertical", 0);
      return;
    }
    world = glm::normalize(world);
    glm::vec3 forward(0, 0, 1);
    if (tp::Camera* camera = tp::Camera::main()) forward = camera->node().forward();
    forward.y = 0;
    forward = glm::normalize(forward);
    const glm::vec3 right(forward.z, 0, -forward.x);
    tp::Input::setAxis("Horizontal", glm::dot(world, right));
    tp::Input::setAxis("Vertical", glm::dot(world, forward));
  }

  /// Waits until the owner is at least `distance` from `place` and from the
  /// player, and moving away from `place`.
  bool waitForOwnerAway(glm::vec3 place, float distance, double limit = 60) {
    glm::vec3 last = owner() ? owner()->node().position() : glm::vec3(0);
    const bool away = runUntil(
        [&] {
          EnemySightNew* e = owner();
          if (!e) return true;
          glm::vec3 now = e->node().position();
          bool away = glm::distance(now, place) > distance && glm::distance(now, playerAt()) > distance &&
                      glm::distance(now, place) > glm::distance(last, place);
          last = now;
          return away;
        },
        limit);
    if (!away && owner())
      ADD_FAILURE() << "the owner stays at " << last.x << ", " << last.y << ", " << last.z << " heading for point " << owner()->wayPointInd;
    return away;
  }

  /// Waits until the owner walks towards point `index` of his route.
  bool waitForOwnerHeadingFor(int index, double limit = 60) {
    const bool heading = runUntil([&] { return !owner() || owner()->wayPointInd == index; }, limit);
    if (!heading) ADD_FAILURE() << "the owner never headed for point " << index << "; he heads for " << owner()->wayPointInd;
    return heading;
  }

  /// Walks onto the marked step's zone and presses the action button there.
  void doMarkedStep(const std::string& zone, const std::string& says) {
    const tp::NavigationMarker* marker = shownMarker();
    ASSERT_TRUE(marker) << "exactly one marker shows the way to " << zone;
    ASSERT_EQ(&marker->gameObject(), &object(zone)) << "the marker shows " << marker->gameObject().name();
    glm::vec3 to = marker->targetPosition() - marker->offset;
    ASSERT_TRUE(walkTo(to, 0.6f, [&] { return active("/HUD/Controls/ActionButton"); })) << "could not reach " << zone << " from " << playerAt().x << ", " << playerAt().y << ", " << playerAt().z;
    ASSERT_TRUE(runUntil([&] { return active("/HUD/Controls/ActionButton"); }, 3)) << "no action button at " << zone;
    EXPECT_EQ(object("/HUD/Controls/ActionButton/Label").getComponent<tp::Text>()->text, says);
    ASSERT_TRUE(click("/HUD/Controls/ActionButton"));
    frame();
    EXPECT_FALSE(caught()) << "seen at " << zone;
  }

  /// Screen point of a world position through the main camera.
  glm::vec2 screenOf(glm::vec3 world) {
    tp::Camera* camera = tp::Camera::main();
    EXPECT_TRUE(camera);
    return camera ? glm::vec2(camera->worldToScreenPoint(world)) : glm::vec2(0);
  }
  glm::vec2 screenOf(const std::string& path) {
    tp::GameObject& o = object(path);
    if (o.getComponent<tp::RectTransform>()) return tp::UIEvents::screenPointOf(o);
    return screenOf(o.node().position());
  }

  /// A finger pressed at `from`, moved through `path` (`frames` frames a leg),
  /// held `hold` frames at the end and lifted.
  void drag(glm::vec2 from, const std::vector<glm::vec2>& path, int frames, int hold) {
    tp::Input::setPointer(from);
    tp::Input::pressPointer(0);
    pressed_ = true;
    frame();
    glm::vec2 at = from;
    for (glm::vec2 to : path) {
      for (int i = 1; i <= frames; ++i) {
        tp::Input::setPointer(glm::mix(at, to, float(i) / frames));
        frame();
      }
      at = to;
    }
    for (int i = 0; i < hold; ++i) frame();
    release();
    frame();
  }
  void tap(glm::vec2 at, int frames = 6) { drag(at, {}, 1, frames); }
  void release() {
    if (!pressed_) return;
    tp::Input::releasePointer(0);
    pressed_ = false;
  }

  /// The stored progress and the last analytics events after a win or a loss.
  std::string lastEvent() {
    auto events = analyticsEvents();
    return events.empty() ? "" : events.back();
  }

 private:
  bool pressed_ = false;
};

}  // namespace levels
