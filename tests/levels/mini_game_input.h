// SPDX-License-Identifier: MIT
#pragma once
// The player's hands in a shipped level's mini-games: a finger pressed,
// slid, held and lifted on what the screen shows, as pointer input alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/autoplay/scene_view.h"
#include "e2e/e2e_fixture.h"
#include "platform/core/game_object.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "platform/ui/ui_events.h"

namespace levels {

class MiniGameInput : public e2e::ShippedGame {
 protected:
  ~MiniGameInput() override { lift(); }

  /// Where the main camera shows a world point.
  static glm::vec2 screenOf(glm::vec3 world) {
    auto point = tp::app::scene_view::screenPointOfWorld(world);
    EXPECT_TRUE(point) << "no camera shows " << world.x << ", " << world.y << ", " << world.z;
    return point.value_or(glm::vec2(0));
  }
  /// Where the object at `path` shows: a UI element's centre, or a world object through the camera.
  glm::vec2 screenOf(const std::string& path) {
    auto point = tp::app::scene_view::screenPoint(object(path));
    EXPECT_TRUE(point) << path << " is behind the camera";
    return point.value_or(glm::vec2(0));
  }

  /// A finger pressed at `from`, slid through `path` in even steps
  /// (`framesPerLeg` frames a leg), held `holdFrames` at the end and lifted.
  void drag(glm::vec2 from, const std::vector<glm::vec2>& path, int framesPerLeg, int holdFrames = 0) {
    std::vector<glm::vec2> points{from};
    points.insert(points.end(), path.begin(), path.end());
    stroke(points.size() - 1, framesPerLeg, holdFrames, [&](std::size_t leg, float t) {
      return glm::mix(points[leg], points[std::min(leg + 1, points.size() - 1)], t);
    });
  }
  /// The same over world points, each frame's pointer where the camera shows them then.
  void drag(glm::vec3 from, const std::vector<glm::vec3>& path, int framesPerLeg, int holdFrames = 0) {
    std::vector<glm::vec3> points{from};
    points.insert(points.end(), path.begin(), path.end());
    stroke(points.size() - 1, framesPerLeg, holdFrames, [&](std::size_t leg, float t) {
      return screenOf(glm::mix(points[leg], points[std::min(leg + 1, points.size() - 1)], t));
    });
  }
  void tap(glm::vec2 at, int frames = 6) { drag(at, {}, 1, frames); }
  /// Keeps the finger on the UI element at `path` until `done` holds, at most `seconds`.
  bool holdOn(const std::string& path, double seconds, const std::function<bool()>& done = {}) {
    press(tp::UIEvents::screenPointOf(object(path)));
    const bool held = runUntil([&] { return done && done(); }, seconds);
    lift();
    frame();
    return held;
  }

  /// The active objects tagged `tag` under `root`, at any depth.
  std::vector<const tp::GameObject*> tagged(const std::string& root, const std::string& tag) {
    std::vector<const tp::GameObject*> out;
    std::function<void(const tp::Node&)> visit = [&](const tp::Node& n) {
      const tp::GameObject& o = n.gameObject();
      if (o.activeInHierarchy() && o.compareTag(tag)) out.push_back(&o);
      for (const tp::Node* c : n.children()) visit(*c);
    };
    visit(object(root).node());
    return out;
  }
  /// Their screen points in the order a finger from `from` reaches them, nearest next.
  std::vector<glm::vec2> nearestFirst(glm::vec2 from, const std::vector<const tp::GameObject*>& pieces) {
    std::vector<glm::vec2> left;
    for (const tp::GameObject* o : pieces)
      if (auto p = tp::app::scene_view::screenPoint(*o)) left.push_back(*p);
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

 private:
  void stroke(std::size_t legs, int framesPerLeg, int holdFrames, const std::function<glm::vec2(std::size_t, float)>& at) {
    press(at(0, 0));
    frame();
    for (std::size_t leg = 0; leg < legs; ++leg)
      for (int f = 1; f <= framesPerLeg; ++f) {
        tp::Input::setPointer(at(leg, float(f) / framesPerLeg));
        frame();
      }
    for (int f = 0; f < holdFrames; ++f) frame();
    lift();
    frame();
  }
  void press(glm::vec2 at) {
    tp::Input::setPointer(at);
    tp::Input::pressPointer(0);
    pressed_ = true;
  }
  void lift() {
    if (pressed_) tp::Input::releasePointer(0);
    pressed_ = false;
  }
  bool pressed_ = false;
};

}  // namespace levels
