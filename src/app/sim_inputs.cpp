// SPDX-License-Identifier: MIT
// How each kind of scripted input reaches the running game.
#include "app/sim_script.h"

#include "platform/core/engine.h"
#include "platform/core/guard.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_events.h"

namespace tp::app {
namespace {

/// The argument of a scripted call as a Value (references by object path).
Value argument(const nlohmann::json& a) {
  // A call event without "arg" carries null here, since parseEvent fills it in that way, and so it
  // reaches the method as an empty Value.
  if (a.is_null()) return {};
  if (a.is_boolean()) return a.get<bool>();
  // This test has to come before is_number, which is true for integers as well; the other way
  // round, an "arg" of 1 would arrive as the float 1.0.
  if (a.is_number_integer()) return a.get<int>();
  if (a.is_number()) return a.get<float>();
  if (a.is_string()) {
    std::string s = a.get<std::string>();
    // A string with a leading slash turns into a reference only when a live object is found at
    // that path. Otherwise it falls through and is passed as plain text, without an error.
    if (s.starts_with("/"))
      if (GameObject* o = findLiveObject(s)) return Ref<GameObject>(o);
    return s;
  }
  if (a.is_array() && a.size() == 3 && a[0].is_number() && a[1].is_number() && a[2].is_number())
    return glm::vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
  throw std::invalid_argument("unsupported argument " + json::excerpt(a));
}

/// Where a pointer event aims: its point, or the screen point of its object
/// (a UI element's centre, else the object's position through the main camera).
std::optional<glm::vec2> aim(const SimEvent& e) {
  // The explicit point wins over the object. With neither, the current pointer position is used,
  // which is how a bare {"pointer": "up"} releases wherever the pointer was left.
  if (e.point) return e.point;
  if (e.object.empty()) return glm::vec2(Input::mousePosition());
  GameObject* o = findLiveObject(e.object);
  if (!o) return std::nullopt;
  // The test for a RectTransform comes before the camera, so a UI element can be aimed at even
  // when there is no main camera.
  if (o->getComponent<RectTransform>()) return UIEvents::screenPointOf(*o);
  Camera* camera = Camera::main();
  if (!camera) return std::nullopt;
  glm::vec3 p = camera->worldToScreenPoint(o->node().position());
  // A depth of zero or less means the object is not in front of the camera, so it counts as not on
  // the screen, although x and y hold numbers.
  if (p.z <= 0) return std::nullopt;
  return glm::vec2(p);
}

bool applyPointer(const SimEvent& e) {
  auto point = aim(e);
  if (!point) {
    error("sim: " + e.describe() + ": no such object on the screen");
    return false;
  }
  // The position is set before the button changes, so that a press or release happens at the aimed
  // point. For a pointer move this is the whole effect.
  Input::setPointer(*point);
  if (e.kind == SimEvent::Kind::PointerDown) Input::pressPointer(0);
  if (e.kind == SimEvent::Kind::PointerUp) Input::releasePointer(0);
  return true;
}

/// A touch's point; a lift without one stays where the finger is.
std::optional<glm::vec2> touchPoint(const SimEvent& e) {
  // If no active touch has this finger's id, the loop finds nothing and aim() falls back to the
  // pointer position.
  if (e.kind == SimEvent::Kind::TouchUp && !e.point && e.object.empty())
    for (const Touch& t : Input::state().touches())
      if (t.fingerId == e.finger) return t.position;
  return aim(e);
}

bool applyTouch(const SimEvent& e) {
  auto point = touchPoint(e);
  if (!point) {
    error("sim: " + e.describe() + ": no such object on the screen");
    return false;
  }
  if (e.kind == SimEvent::Kind::TouchDown) Input::touchDown(e.finger, *point);
  else if (e.kind == SimEvent::Kind::TouchMove) Input::touchMove(e.finger, *point);
  else Input::touchUp(e.finger, *point);
  return true;
}

bool applyClick(const SimEvent& e) {
  GameObject* o = findLiveObject(e.object);
  if (!o) {
    error("sim: " + e.describe() + ": no object at that path");
    return false;
  }
  // The result of the click is passed on as it is; only a missing object gets an error line here.
  return UIEvents::click(*o);
}

bool applyCall(const SimEvent& e) {
  GameObject* o = findLiveObject(e.object);
  if (!o) {
    error("sim: " + e.describe() + ": no object at that path");
    return false;
  }
  Component* c = o->findComponent(e.component);
  if (!c) {
    error("sim: " + e.describe() + ": the object has no " + e.component);
    return false;
  }
  // The argument is converted inside the guarded lambda, so the exception for an unsupported
  // argument is raised under the same guard as one thrown by the called method.
  return guarded({o, c, "sim call " + e.name}, [&] { Registry::invoke(*c, e.name, argument(e.arg)); });
}

/// Prints the fact, or checks it against the expected value (a failure is an error line
/// naming the fact, the expected and the actual value).
bool applyFact(const SimEvent& e, SimChecks& checks) {
  FactValue now = readFact(e.fact, checks.watch);
  const std::string actual = now.error.empty() ? json::excerpt(now.value) : now.error;
  if (e.kind == SimEvent::Kind::Print) {
    if (!now.error.empty()) {
      error("sim: print " + e.fact.describe() + ": " + now.error);
      return false;
    }
    log("sim: print " + e.fact.describe() + " = " + actual);
    return true;
  }
  // The error is tested first, so a fact that cannot be read fails the expectation whatever value
  // was expected, null included.
  if (now.error.empty() && sameValue(now.value, e.expected)) {
    log("sim: expect " + e.fact.describe() + " = " + actual + ": ok");
    return true;
  }
  // This count is what makes runSim return the failed expectation status. A print that cannot be
  // read logs an error and returns false but does not raise it.
  ++checks.failed;
  error("sim: expectation failed: " + e.fact.describe() + ": expected " + json::excerpt(e.expected) + ", actual " + actual);
  return false;
}

}  // namespace

// For callers that keep no tally: the count of failures is dropped on return, and the shared watch
// holds no texts because none were given to it.
bool applySimEvent(const SimEvent& e) {
  static const LogWatch nothing({});
  SimChecks checks{nothing};
  return applySimEvent(e, checks);
}

bool applySimEvent(const SimEvent& e, SimChecks& checks) {
  // Facts leave before the log line below, because applyFact writes its own line with the result.
  if (e.kind == SimEvent::Kind::Expect || e.kind == SimEvent::Kind::Print) return applyFact(e, checks);
  // Logged before the input is applied, so this line stands ahead of whatever the game logs in
  // response.
  log("sim: " + e.describe());
  switch (e.kind) {
    case SimEvent::Kind::PointerDown:
    case SimEvent::Kind::PointerMove:
    case SimEvent::Kind::PointerUp: return applyPointer(e);
    case SimEvent::Kind::Click: return applyClick(e);
    case SimEvent::Kind::Key: Input::setKey(e.name, e.down); return true;
    case SimEvent::Kind::Axis:
      if (e.value) Input::setAxis(e.name, *e.value);
      else Input::clearAxis(e.name);
      return true;
    case SimEvent::Kind::Call: return applyCall(e);
    case SimEvent::Kind::TouchDown:
    case SimEvent::Kind::TouchMove:
    case SimEvent::Kind::TouchUp: return applyTouch(e);
    // The point is read without a test. parseEvent sets it for each look event, and an event built
    // in another way has to do the same.
    case SimEvent::Kind::Look: Input::addLookMotion(*e.point); return true;
    case SimEvent::Kind::Expect:
    case SimEvent::Kind::Print: return applyFact(e, checks);
  }
  return false;
}

}  // namespace tp::app
