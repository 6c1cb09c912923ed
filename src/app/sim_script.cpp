// SPDX-License-Identifier: MIT
#include "app/sim_script.h"

#include <fstream>
#include <stdexcept>

namespace tp::app {
namespace {

using Json = nlohmann::json;

SimEvent parseEvent(const Json& j, size_t index) {
  auto fail = [&](const std::string& why) -> std::runtime_error {
    return std::runtime_error("script event " + std::to_string(index) + " " + j.dump() + ": " + why);
  };
  if (!j.is_object()) throw fail("an event is a JSON object");
  SimEvent e{};
  if (j.contains("at")) {
    if (!j["at"].is_number() || j["at"].get<double>() < 0) throw fail("\"at\" is a time in seconds");
    e.at = j["at"].get<double>();
  } else if (j.contains("frame")) {
    if (!j["frame"].is_number_integer() || j["frame"].get<long long>() < 0) throw fail("\"frame\" is a frame number");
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
      if (!j.value("finger", Json()).is_number_integer()) throw fail("a touch event needs an integer \"finger\"");
      e.finger = j["finger"].get<long long>();
    }
    if (j.contains("object")) {
      e.object = text("object");
    } else if (j.contains("x") || j.contains("y")) {
      if (!j.value("x", Json()).is_number() || !j.value("y", Json()).is_number()) throw fail("\"x\" and \"y\" are numbers");
      e.point = glm::vec2(j["x"].get<float>(), j["y"].get<float>());
    } else if (e.kind != K::PointerUp && e.kind != K::TouchUp) {
      throw fail(std::string("a ") + key + " event needs \"x\" and \"y\" or \"object\"");
    }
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
    if (!j.value("value", Json()).is_number()) throw fail("an axis event needs a numeric \"value\"");
    e.value = j["value"].get<float>();
  } else if (j.contains("call")) {
    e.kind = SimEvent::Kind::Call;
    e.object = text("call");
    e.component = text("component");
    e.name = text("op");
    e.arg = j.value("arg", Json());
  } else {
    throw fail("needs one of \"pointer\", \"touch\", \"click\", \"key\", \"axis\" or \"call\"");
  }
  return e;
}

}  // namespace

std::string SimEvent::describe() const {
  static const char* kinds[] = {"pointer down", "pointer move", "pointer up", "click",    "key",
                                "axis",         "call",         "touch down", "touch move", "touch up"};
  std::string out = kinds[static_cast<int>(kind)];
  if (kind >= Kind::TouchDown) out += " finger " + std::to_string(finger);
  if (!object.empty()) out += " " + object;
  if (!component.empty()) out += " " + component;
  if (!name.empty()) out += " " + name;
  return out;
}

SimScript SimScript::parse(const Json& script) {
  if (!script.is_object() || !script.contains("events") || !script["events"].is_array())
    throw std::runtime_error("a script is {\"events\": [...]}");
  SimScript s;
  for (size_t i = 0; i < script["events"].size(); ++i) s.events_.push_back(parseEvent(script["events"][i], i));
  s.done_.assign(s.events_.size(), false);
  return s;
}

SimScript SimScript::load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot open script " + file.string());
  try {
    return parse(Json::parse(in));
  } catch (const Json::parse_error& e) {
    throw std::runtime_error("script " + file.string() + " is not valid JSON: " + e.what());
  }
}

std::vector<const SimEvent*> SimScript::due(long long frame, double time) {
  std::vector<const SimEvent*> out;
  for (size_t i = 0; i < events_.size(); ++i) {
    const SimEvent& e = events_[i];
    if (done_[i] || !(e.frame ? *e.frame <= frame : *e.at <= time + 1e-9)) continue;
    done_[i] = true;
    out.push_back(&e);
  }
  return out;
}

}  // namespace tp::app
