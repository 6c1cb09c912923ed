// SPDX-License-Identifier: MIT
// How each kind of scripted input reaches the running game.
#include "app/sim_script.h"

#include "platform/core/engine.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/reflect/registry.h"

namespace tp::app {
namespace {

GameObject* findObject(const std::string& path) {
  for (Scene* scene : Engine::current().liveScenes())
    if (GameObject* o = scene->findByPath(path)) return o;
  return nullptr;
}

/// The argument of a scripted call as a Value (references by object path).
Value argument(const nlohmann::json& a) {
  if (a.is_null()) return {};
  if (a.is_boolean()) return a.get<bool>();
  if (a.is_number_integer()) return a.get<int>();
  if (a.is_number()) return a.get<float>();
  if (a.is_string()) {
    std::string s = a.get<std::string>();
    if (s.starts_with("/"))
      if (GameObject* o = findObject(s)) return Ref<GameObject>(o);
    return s;
  }
  if (a.is_array() && a.size() == 3 && a[0].is_number() && a[1].is_number() && a[2].is_number())
    return glm::vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
  throw std::invalid_argument("unsupported argument " + a.dump());
}

bool applyCall(const SimEvent& e) {
  GameObject* o = findObject(e.object);
  if (!o) {
    error("sim: " + e.describe() + ": no object at that path");
    return false;
  }
  Component* c = o->findComponent(e.component);
  if (!c) {
    error("sim: " + e.describe() + ": the object has no " + e.component);
    return false;
  }
  return guarded({o, c, "sim call " + e.name}, [&] { Registry::invoke(*c, e.name, argument(e.arg)); });
}

}  // namespace

bool applySimEvent(const SimEvent& e) {
  log("sim: " + e.describe());
  switch (e.kind) {
    case SimEvent::Kind::Call: return applyCall(e);
    default:
      error("sim: " + e.describe() + ": this input is not available in this build");
      return false;
  }
}

}  // namespace tp::app
