// SPDX-License-Identifier: MIT
#include "app/autoplay/minigame_player.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "app/autoplay/bot_input.h"
#include "app/autoplay/scene_view.h"
#include "minigames/brushing_teeth.h"
#include "minigames/customer_controller.h"
#include "minigames/destroy_worm.h"
#include "minigames/drag_3d.h"
#include "minigames/drag_drop.h"
#include "minigames/drag_ray_cast.h"
#include "minigames/drag_ray_cast_blade.h"
#include "minigames/healing_controller.h"
#include "minigames/machine_move.h"
#include "minigames/tool_drag.h"
#include "minigames/touch_handler.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/slider.h"

namespace tp::app {
namespace {

using scene_view::screenPoint;

template <class T>
bool is(const Component& c) {
  return dynamic_cast<const T*>(&c) != nullptr;
}

/// Where the held tool must be to reach `piece`: a tool slides in the plane
/// of its press-time camera depth and meets pieces along its own up axis (a
/// ray or the part under it), so the pointer aims at the point of that axis
/// through the piece at the tool's depth, not at the piece itself: seen in
/// perspective, the two differ by a tooth or more.
glm::vec3 toolPointOver(const DragTool& tool, glm::vec3 piece) {
  const Camera* camera = Camera::main();
  if (!camera) return piece;
  const glm::vec3 eye = camera->node().position(), forward = camera->node().forward(), up = tool.node().up();
  const float along = glm::dot(up, forward);
  if (std::abs(along) < 0.2f) return piece;  // the axis lies across the view: aim at the piece
  const float depth = glm::dot(tool.node().position() - eye, forward);
  return piece + up * ((depth - glm::dot(piece - eye, forward)) / along);
}

/// The active pieces carrying one of `tags`, as the screen points that put the
/// tool over each, in a path that always goes on to the nearest one left.
std::vector<glm::vec2> piecePath(const DragTool& tool, glm::vec2 from, std::initializer_list<std::string_view> tags) {
  std::vector<glm::vec2> left;
  for (GameObject* o : scene_view::allObjects()) {
    if (!o->activeInHierarchy()) continue;
    if (std::none_of(tags.begin(), tags.end(), [&](std::string_view t) { return o->compareTag(t); })) continue;
    if (auto p = scene_view::screenPointOfWorld(toolPointOver(tool, o->node().position()))) left.push_back(*p);
  }
  std::vector<glm::vec2> path;
  glm::vec2 at = from;
  while (!left.empty()) {
    auto nearest = std::min_element(left.begin(), left.end(), [&](glm::vec2 a, glm::vec2 b) {
      return glm::distance(a, at) < glm::distance(b, at);
    });
    at = *nearest;
    path.push_back(at);
    left.erase(nearest);
  }
  return path;
}

/// The UI object whose pointer-down events run operations on `target`.
GameObject* holdButtonFor(const GameObject& target) {
  for (GameObject* o : scene_view::allObjects()) {
    if (!o->activeInHierarchy()) continue;
    auto* trigger = o->getComponent<EventTrigger>();
    if (!trigger) continue;
    for (const auto& call : trigger->onPointerDown.calls())
      if (call.target.get() == &target) return o;
  }
  return nullptr;
}

/// The shown buttons whose clicks run operations on `target`, in scene order.
std::vector<GameObject*> buttonsFor(const GameObject& target) {
  std::vector<GameObject*> out;
  for (GameObject* o : scene_view::allObjects()) {
    if (!o->activeInHierarchy()) continue;
    auto* b = o->getComponent<Button>();
    if (!scene_view::pressable(b)) continue;
    for (const auto& call : b->onClick.calls())
      if (call.target.get() == &target) out.push_back(o);
  }
  return out;
}

/// Frames of the running game that last at least `seconds`.
int framesFor(double seconds) {
  const double frame = Time::unscaledDeltaTime();
  return frame > 0 ? static_cast<int>(std::ceil(seconds / frame)) : static_cast<int>(std::ceil(seconds * 60));
}

/// Frames a bar filling by `step` a frame takes to pass `mark`, with a margin.
int fillFrames(float mark, float step) { return static_cast<int>(mark / step * 1.2f) + 30; }

std::string dragTool(DragTool& tool, BotInput& input, std::initializer_list<std::string_view> tags) {
  if (tool.finish && scene_view::shows(&tool.finish->gameObject()) && scene_view::pressable(tool.finish.get())) {
    input.tap(*screenPoint(tool.finish->gameObject()), 20);
    return "press the finish button of " + tool.gameObject().name();
  }
  auto from = screenPoint(tool.gameObject());
  if (!from) return "";
  std::vector<glm::vec2> path = piecePath(tool, *from, tags);
  if (path.empty()) {
    input.wait(30);
    return "";
  }
  // A piece goes a second after the tool met it, unless the release ends the
  // tool's sequences first (the blade's half a second after letting go). A
  // ray meets a piece on the first frame over it; a contact needs an enter
  // and a stay report, two physics steps (three, to be sure).
  const int framesPerPiece = is<Drag3D>(tool) ? std::max(2, framesFor(3 * Time::fixedDeltaTime())) : 1;
  input.drag(*from, path, framesPerPiece, framesFor(0.75));
  return "drag " + tool.gameObject().name() + " over " + std::to_string(path.size()) + " pieces";
}

std::string hold(Component& game, Slider* bar, float mark, float step, BotInput& input) {
  GameObject* button = holdButtonFor(game.gameObject());
  if (!button) return "";
  if (bar && bar->normalizedValue() >= mark) {
    input.wait(60);
    return "";
  }
  input.hold(*screenPoint(*button), fillFrames(mark, step));
  return "hold " + button->name() + " for " + game.gameObject().name();
}

}  // namespace

std::string MiniGamePlayer::healing(Component& game, BotInput& input) {
  GameObject* wound = nullptr;
  for (GameObject* o : scene_view::allObjects())
    if (o->activeInHierarchy() && o->getComponent<Collider2D>() &&
        (o->compareTag("btn1") || o->compareTag("btn2") || o->compareTag("btn3")))
      wound = o;
  if (wound)
    for (GameObject* o : scene_view::allObjects()) {
      auto* tool = o->getComponent<ToolDrag>();
      if (!tool || !tool->isActiveAndEnabled() || tool->isDone) continue;
      auto* collider = o->getComponent<Collider2D>();
      if (collider && !collider->isActiveAndEnabled()) continue;
      glm::vec2 from = *screenPoint(*o), to = *screenPoint(*wound);
      std::vector<glm::vec2> path;
      for (int i = 1; i <= 10; ++i) path.push_back(glm::mix(from, to, i / 10.0f));
      input.drag(from, path, 1, fillFrames(healingController::kFullAbove, healingController::kStep));
      return "drag " + o->name() + " onto " + wound->name();
    }
  // The wound dressed: tap each block of the game once.
  for (GameObject* o : scene_view::allObjects()) {
    if (!o->activeInHierarchy() || !o->getComponent<touchHandler>() || tapped_.contains(o)) continue;
    if (auto p = screenPoint(*o)) {
      tapped_.insert(o);
      input.tap(*p, 90);
      return "tap " + o->name();
    }
  }
  input.wait(30);
  (void)game;
  return "";
}

Component* MiniGamePlayer::running() {
  for (GameObject* o : scene_view::allObjects()) {
    if (!o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      if (c->isDestroyed() || !c->enabled()) continue;
      const Component& g = *c;
      if (is<DragTool>(g) || is<brushingTeeth>(g) || is<machineMove>(g) || is<healingController>(g) ||
          is<touchHandler>(g) || is<destroyWorm>(g) || is<CustomerController>(g) || is<DragDrop>(g))
        return c.get();
    }
  }
  return nullptr;
}

std::string MiniGamePlayer::play(Component& game, BotInput& input) {
  if (auto* t = dynamic_cast<DragRayCastBlade*>(&game)) return dragTool(*t, input, {"algie"});
  // The ray tool clears "left" pieces only.
  if (auto* t = dynamic_cast<DragRayCast*>(&game)) return dragTool(*t, input, {"left"});
  if (auto* t = dynamic_cast<DragTool*>(&game)) return dragTool(*t, input, {"left", "front", "right"});
  if (auto* b = dynamic_cast<brushingTeeth*>(&game))
    return hold(*b, b->brushSlider.get(), brushingTeeth::kFullMark, brushingTeeth::kStep, input);
  if (auto* m = dynamic_cast<machineMove*>(&game))
    return hold(*m, m->workSlider.get(), machineMove::kFullMark, machineMove::kStep, input);
  if (dynamic_cast<healingController*>(&game)) return healing(game, input);
  if (dynamic_cast<DragDrop*>(&game)) {
    // The dive moves only while the slider is held down.
    auto p = screenPoint(game.gameObject());
    if (!p) return "";
    input.hold(*p, 30);
    return "hold " + game.gameObject().name();
  }
  if (dynamic_cast<touchHandler*>(&game)) {
    auto p = screenPoint(game.gameObject());
    if (!p) return "";
    input.tap(*p, 40);
    return "tap " + game.gameObject().name();
  }
  if (dynamic_cast<destroyWorm*>(&game)) {
    auto p = screenPoint(game.gameObject());
    if (!p) return "";
    input.hover(*p, 20);
    input.hover({*p + glm::vec2(0, 200)}, 20);
    return "hover over " + game.gameObject().name();
  }
  if (dynamic_cast<CustomerController*>(&game)) {
    std::vector<GameObject*> buttons = buttonsFor(game.gameObject());
    if (buttons.empty()) {
      input.wait(30);
      return "";
    }
    for (GameObject* b : buttons) input.tap(*screenPoint(*b), 30);
    return "press the " + std::to_string(buttons.size()) + " buttons of " + game.gameObject().name();
  }
  return "";
}

}  // namespace tp::app
