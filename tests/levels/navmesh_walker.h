// SPDX-License-Identifier: MIT
#pragma once
// Plays a shipped level as a player would, through the inputs alone: the
// movement axes steered along a navmesh path, taps on the shown buttons, and
// pointer drags on the screen.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "../e2e/e2e_fixture.h"
#include "enemy/enemy_sight_new.h"
#include "flow/level_facts.h"
#include "platform/core/game_object.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "platform/nav/navigation.h"
#include "platform/render/camera.h"
#include "platform/ui/navigation_marker.h"

namespace levels {

class LevelPlay : public e2e::ShippedGame {
 protected:
  bool active(const std::string& path) {
    tp::GameObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  glm::vec3 playerAt() { return object("/Player").node().position(); }
  glm::vec3 ownerAt() { return object("/Drevvy").node().position(); }

  /// Loads the gameplay scene at the stored level, lets the start cutscene
  /// play to its skip button, skips it and closes the task panel.
  void startLevel() {
    ASSERT_TRUE(tp::SceneManager::loadSceneNow(kGamePlayScene)) << errors();
    frame();
    ASSERT_TRUE(runUntil([&] { return active("/CutsceneCanvas"); }, 2)) << errors();
    run(1);
    ASSERT_TRUE(click("/CutsceneCanvas/SkipButton"));
    ASSERT_TRUE(runUntil([&] { return active("/PanelCanvas/TaskPanel/CrossButton"); }, 12));
    ASSERT_TRUE(click("/PanelCanvas/TaskPanel/CrossButton"));
    frame();
  }

  /// The one navigation marker that shows now, or null (none or several).
  const tp::NavigationMarker* shownMarker() {
    auto shown = tp::NavigationMarker::visibleMarkers();
    return shown.size() == 1 ? shown.front().marker : nullptr;
  }

  /// Steers the movement axes along the navmesh path to `to` until the player
  /// stands within `reach` of it or `stop` holds; a door in the way is opened
  /// with the door button. False when the walk ran out of time.
  bool walkTo(glm::vec3 to, float reach = 0.4f, const std::function<bool()>& stop = nullptr, double limit = 25) {
    return walkTowards([to] { return to; }, reach, stop, limit);
  }
  /// As walkTo, after a target that may move.
  bool walkTowards(const std::function<glm::vec3()>& target, float reach, const std::function<bool()>& stop, double limit) {
    glm::vec3 corner = target();
    glm::vec3 lastAt = playerAt();
    int sidestep = 0, sideSign = 1;
    for (int i = 0; i < limit * 60; ++i) {
      if (stop && stop()) return release(true);
      const glm::vec3 at = playerAt();
      const glm::vec3 to = target();
      if (glm::length(glm::vec2(to.x - at.x, to.z - at.z)) < reach) return release(true);
      if (i % 10 == 0) corner = nextCorner(at, to);
      if (active("/HUD/Controls/DoorButton") && i % 30 == 0) click("/HUD/Controls/DoorButton");
      // Held up (a door jamb, a swung leaf): step sideways a little, as a player would.
      if (i % 30 == 29) {
        if (glm::length(at - lastAt) < 0.05f && sidestep == 0) sidestep = 20, sideSign = -sideSign;
        lastAt = at;
      }
      glm::vec3 way = corner - at;
      if (sidestep > 0) {
        --sidestep;
        way = glm::vec3(-way.z, 0, way.x) * static_cast<float>(sideSign) + way * 0.2f;
      }
      steer(way);
      frame();
    }
    return release(false);
  }

  /// A press on the screen point of `from`, a drag to `to` over `seconds`, and a release.
  void drag(glm::vec3 from, glm::vec3 to, double seconds) {
    const tp::Camera& camera = *tp::Camera::main();
    auto screen = [&](glm::vec3 p) { return glm::vec2(camera.worldToScreenPoint(p)); };
    tp::Input::setPointer(screen(from));
    frame();
    tp::Input::pressPointer();
    frame();
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 1; i <= frames; ++i) {
      tp::Input::setPointer(screen(from + (to - from) * (static_cast<float>(i) / frames)));
      frame();
    }
    tp::Input::releasePointer();
    frame();
  }

 private:
  glm::vec3 nextCorner(glm::vec3 at, glm::vec3 to) {
    tp::NavPath path = tp::Navigation::findPath(at, to);
    for (const glm::vec3& c : path.corners)
      if (glm::length(glm::vec2(c.x - at.x, c.z - at.z)) > 0.25f) return c;
    return to;
  }
  /// The axes that walk the player along `direction` as the camera sees it.
  void steer(glm::vec3 direction) {
    direction.y = 0;
    if (glm::length(direction) < 1e-3f) return;
    direction = glm::normalize(direction);
    glm::vec3 forward = tp::Camera::main() ? tp::Camera::main()->node().forward() : glm::vec3(0, 0, 1);
    forward.y = 0;
    forward = glm::length(forward) < 1e-4f ? glm::vec3(0, 0, 1) : glm::normalize(forward);
    const glm::vec3 right(forward.z, 0, -forward.x);
    tp::Input::setAxis("Horizontal", glm::dot(direction, right));
    tp::Input::setAxis("Vertical", glm::dot(direction, forward));
  }
  bool release(bool result) {
    tp::Input::setAxis("Horizontal", 0);
    tp::Input::setAxis("Vertical", 0);
    frame();
    return result;
  }
};

}  // namespace levels
