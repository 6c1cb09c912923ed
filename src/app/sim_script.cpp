// SPDX-License-Identifier: MIT
#include "app/sim_script.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "app/sim_options.h"
#include "platform/core/json_text.h"

namespace tp::app {
namespace {

using Json = nlohmann::json;

// Reads the time first, then picks the kind by the first key found in the order tested below. An
// event with both "click" and "key" is therefore a click, and its "key" is ignored without an
// error. Likewise "at" wins over "frame", so exactly one of the two is set, which due() relies on.
SimEvent parseEvent(const Json& j, size_t index) {
  // Builds the exception and leaves the throw to the caller. The index counts from 0, so the first
  // event in the file is "script event 0".
  auto fail = [&](const std::string& why) -> std::runtime_error {
    return std::runtime_error("script event " + std::to_string(index) + " " + json::excerpt(j) + ": " + why);
  };
  if (!j.is_object()) throw fail("an event is a JSON object");
  SimEvent e{};
  e.source = j;
  if (j.contains("at")) {
    if (!j["at"].is_number() || !(j["at"].get<double>() >= 0 && j["at"].get<double>() <= kMaxSimSeconds))
      throw fail("\"at\" is a time in seconds, at most a day");
    e.at = j["at"].get<double>();
  } else if (j.contains("frame")) {
    // Only a JSON integer passes: 3 is accepted and 3.0 is refused.
    if (!j["frame"].is_number_integer() || j["frame"].get<long long>() < 0 || j["frame"].get<long long>() > kMaxSimFrames)
      throw fail("\"frame\" is a frame number, at most a day's frames");
    e.frame = j["frame"].get<long long>();
  } else {
    throw fail("needs \"at\" or \"frame\"");
  }
  auto text = [&](const char* key) {
    if (!j.contains(key) || !j[key].is_string()) throw fail(std::string("needs \"") + key + "\" as a string");
    return j[key].get<std::string>();
  };
  if (j.contains("pointer") || j.contains("touch")) {
    const bool touch = j.contains("touch");
    const char* key = touch ? "touch" : "pointer";
    std::string what = text(key);
    using K = SimEvent::Kind;
    if (what == "down") e.kind = touch ? K::TouchDown : K::PointerDown;
    else if (what == "move") e.kind = touch ? K::TouchMove : K::PointerMove;
    else if (what == "up") e.kind = touch ? K::TouchUp : K::PointerUp;
    else throw fail(std::string("\"") + key + "\" is down, move or up");
    if (touch) {
      // A missing key yields null, which is not an integer, so this one test covers both an absent
      // finger and one of the wrong type.
      if (!j.value("finger", Json()).is_number_integer()) throw fail("a touch event needs an integer \"finger\"");
      e.finger = j["finger"].get<long long>();
    }
    // The object wins over coordinates given beside it, which are then not even checked.
    if (j.contains("object")) {
      e.object = text("object");
    } else if (j.contains("x") || j.contains("y")) {
      // One coordinate alone is refused, because the absent one reads as null.
      if (!j.value("x", Json()).is_number() || !j.value("y", Json()).is_number()) throw fail("\"x\" and \"y\" are numbers");
      e.point = glm::vec2(j["x"].get<float>(), j["y"].get<float>());
    } else if (e.kind != K::PointerUp && e.kind != K::TouchUp) {
      // Only a down or a move must say where. A release without a place is completed when it is
      // applied, by aim() or touchPoint().
      throw fail(std::string("a ") + key + " event needs \"x\" and \"y\" or \"object\"");
    }
  } else if (j.contains("look")) {
    e.kind = SimEvent::Kind::Look;
    const Json& motion = j["look"];
    if (!motion.is_array() || motion.size() != 2 || !motion[0].is_number() || !motion[1].is_number())
      throw fail("\"look\" is [x, y], the view's drag in pixels");
    // For this kind the point holds a movement in pixels, not a position on the screen.
    e.point = glm::vec2(motion[0].get<float>(), motion[1].get<float>());
  } else if (j.contains("click")) {
    e.kind = SimEvent::Kind::Click;
    e.object = text("click");
  } else if (j.contains("key")) {
    e.kind = SimEvent::Kind::Key;
    e.name = text("key");
    if (j.contains("down") && !j["down"].is_boolean()) throw fail("\"down\" is true or false");
    e.down = j.value("down", true);
  } else if (j.contains("axis")) {
    e.kind = SimEvent::Kind::Axis;
    e.name = text("axis");
    // The key must be present even to release the axis, so a forgotten "value" is an error and not
    // a silent release.
    if (!j.contains("value") || !(j["value"].is_number() || j["value"].is_null()))
      throw fail("an axis event needs a numeric \"value\" (null releases the axis)");
    // A null leaves e.value empty, which applySimEvent takes as the request to clear the axis.
    if (j["value"].is_number()) e.value = j["value"].get<float>();
  } else if (j.contains("call")) {
    e.kind = SimEvent::Kind::Call;
    e.object = text("call");
    e.component = text("component");
    e.name = text("op");
    e.arg = j.value("arg", Json());
  } else if (j.contains("expect") || j.contains("print")) {
    const bool expect = j.contains("expect");
    e.kind = expect ? SimEvent::Kind::Expect : SimEvent::Kind::Print;
    const Json& fact = j[expect ? "expect" : "print"];
    try {
      e.fact = SimFact::parse(fact);
    } catch (const std::runtime_error& why) {
      // Rethrown so that the message also names the event's index and its JSON.
      throw fail(why.what());
    }
    // Presence is tested, not the value, so "is": null is a valid expectation, for example for a
    // setting that is absent.
    if (expect && !fact.contains("is")) throw fail("an expectation needs the value it \"is\"");
    if (expect) e.expected = fact["is"];
  } else {
    throw fail("needs one of \"pointer\", \"touch\", \"look\", \"click\", \"key\", \"axis\", \"call\", \"expect\" or \"print\"");
  }
  return e;
}

}  // namespace

std::string SimEvent::describe() const {
  // Indexed by the numeric value of `kind`, so a kind added or moved in the enum needs the same
  // change here.
  static const char* kinds[] = {"pointer down", "pointer move", "pointer up", "click",      "key",
                                "axis",         "call",         "touch down", "touch move", "touch up",
                                "look",         "expect",       "print"};
  std::string out = kinds[static_cast<int>(kind)];
  if (kind == Kind::Expect || kind == Kind::Print) return out + " " + fact.describe();
  // The range test needs the three touch kinds to stay next to each other in the enum, with
  // TouchDown first and TouchUp last.
  if (kind >= Kind::TouchDown && kind <= Kind::TouchUp) out += " finger " + std::to_string(finger);
  // Only the parts that are set are added, so a call reads "call /GameManager GameManager Pause"
  // and a bare release is just "pointer up".
  if (!object.empty()) out += " " + object;
  if (!component.empty()) out += " " + component;
  if (!name.empty()) out += " " + name;
  return out;
}

// Click and Call answer false although they act on the game, because they go to an object directly
// and not through the Input state. The two fact kinds only read, and any kind added later is false
// until it is listed here.
bool SimEvent::isInput() const {
  switch (kind) {
    case Kind::PointerDown:
    case Kind::PointerMove:
    case Kind::PointerUp:
    case Kind::Key:
    case Kind::Axis:
    case Kind::TouchDown:
    case Kind::TouchMove:
    case Kind::TouchUp:
    case Kind::Look: return true;
    default: return false;
  }
}

// Checks the entire script before returning, so a mistake in the last event is reported before the
// first frame runs.
SimScript SimScript::parse(const Json& script) {
  if (!script.is_object() || !script.contains("events") || !script["events"].is_array())
    throw std::runtime_error("a script is {\"events\": [...]}");
  SimScript s;
  for (size_t i = 0; i < script["events"].size(); ++i) s.events_.push_back(parseEvent(script["events"][i], i));
  // Runs parallel to events_, one flag for each event, so it must be sized after the last event is
  // added.
  s.done_.assign(s.events_.size(), false);
  if (script.contains("steps")) {
    const Json& steps = script["steps"];
    if (!steps.is_array() || steps.size() > static_cast<size_t>(kMaxSimFrames))
      throw std::runtime_error("\"steps\" is an array of frame time steps in seconds");
    // The limits on the count and on a single step do not bound the sum: 100,000 steps of 1 second
    // pass both and still exceed 86400 seconds.
    double total = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
      // A step must be above 0, so time moves forward in every frame.
      if (!steps[i].is_number() || !(steps[i].get<double>() > 0 && steps[i].get<double>() <= 1))
        throw std::runtime_error("step " + std::to_string(i) + " " + json::excerpt(steps[i]) +
                                 ": a step is a time in seconds above 0 and at most 1");
      total += steps[i].get<double>();
      s.steps_.push_back(steps[i].get<double>());
    }
    if (total > kMaxSimSeconds) throw std::runtime_error("the steps add up to more than a day");
  }
  if (script.contains("screen")) {
    const Json& size = script["screen"];
    if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number() ||
        !(size[0].get<double>() >= 1 && size[0].get<double>() <= 16384) ||
        !(size[1].get<double>() >= 1 && size[1].get<double>() <= 16384))
      throw std::runtime_error("\"screen\" is [width, height] in pixels, 1 to 16384 each");
    s.screen_ = glm::vec2(size[0].get<float>(), size[1].get<float>());
  }
  return s;
}

// Collected ahead of the run because a LogWatch gets its texts when it is built. A text asked
// about twice is listed twice.
std::vector<std::string> SimScript::watchedTexts() const {
  std::vector<std::string> texts;
  for (const SimEvent& e : events_)
    if ((e.kind == SimEvent::Kind::Expect || e.kind == SimEvent::Kind::Print) && e.fact.kind == SimFact::Kind::Logged)
      texts.push_back(e.fact.name);
  return texts;
}

SimScript SimScript::load(const std::filesystem::path& file) {
  const std::string name = "script " + file.string();
  std::error_code ec;
  // Tested separately because on Linux opening a folder can succeed and fail only on reading,
  // which would be reported as bad JSON. The error code overload does not throw, so a missing file
  // simply goes on to the open below.
  if (std::filesystem::is_directory(file, ec)) throw std::runtime_error("cannot read " + name + ": it is a folder");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + name + ": " + std::strerror(errno));
  Json parsed;
  try {
    parsed = json::parse(in);
  } catch (const std::exception& e) {
    throw std::runtime_error(name + " is not valid JSON: " + e.what());
  }
  try {
    return parse(parsed);
  } catch (const std::runtime_error& e) {
    // Puts the file's name in front, since parse() knows only the JSON and not where it came from.
    throw std::runtime_error(name + ": " + e.what());
  }
}

// Hands out each event once and marks it done, so a call changes the script and cannot be repeated
// for the same frame. Events due together come in the order of the file, not by time. The pointers
// lead into events_ and hold only while the script lives and its events stay unchanged.
std::vector<const SimEvent*> SimScript::due(long long frame, double time) {
  std::vector<const SimEvent*> out;
  for (size_t i = 0; i < events_.size(); ++i) {
    const SimEvent& e = events_[i];
    // The test is "at or before", so an event whose moment falls inside a long step is delivered
    // late instead of being lost. The 1e-9 absorbs rounding from adding up steps: at a time of
    // 0.9999999999 an event for 1.0 is already due, not one frame later.
    if (done_[i] || !(e.frame ? *e.frame <= frame : *e.at <= time + 1e-9)) continue;
    done_[i] = true;
    out.push_back(&e);
  }
  return out;
}

}  // namespace tp::app
