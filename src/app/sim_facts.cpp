// SPDX-License-Identifier: MIT
#include "app/sim_facts.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/json_text.h"
#include "platform/core/time.h"
#include "platform/reflect/load_context.h"
#include "platform/reflect/registry.h"
#include "platform/services/analytics_service.h"
#include "platform/store/player_prefs.h"

namespace tp::app {
namespace {

using Json = nlohmann::json;

// Ties each kind of fact to its name in a script and to the JSON key that holds its subject.
// SimFact::parse uses both to build a fact from JSON, and describe() prints the name. readFact
// then looks up the present value, or returns null with an error text when the object, component
// or field is not there, and sameValue compares it with an expected one. Logged facts depend on a
// LogWatch that was already listening when the line was written.
struct KindName {
  SimFact::Kind kind;
  const char* name;
  const char* subject;  // the key naming what the fact is about, if any
};

constexpr KindName kKinds[] = {
    {SimFact::Kind::Active, "active", "object"},     {SimFact::Kind::Field, "field", "field"},
    {SimFact::Kind::Setting, "setting", "key"},      {SimFact::Kind::TimeScale, "timeScale", nullptr},
    {SimFact::Kind::Analytics, "analytics", "event"}, {SimFact::Kind::Logged, "logged", "text"},
};

const KindName& kindName(SimFact::Kind kind) {
  for (const KindName& k : kKinds)
    if (k.kind == kind) return k;
  return kKinds[0];
}

// Goes from object to component to registered type to field, and the first one missing becomes the
// error text. The value is written through the field's own writer with a SaveContext, so it has
// the JSON form that writer gives.
FactValue fieldValue(const SimFact& f) {
  GameObject* o = findLiveObject(f.object);
  if (!o) return {nullptr, "no object at " + f.object};
  Component* c = o->findComponent(f.component);
  if (!c) return {nullptr, f.object + " has no " + f.component};
  const TypeInfo* type = Registry::instance().find(f.component);
  const FieldInfo* field = type ? type->findField(f.name) : nullptr;
  if (!field) return {nullptr, f.component + " has no field " + f.name};
  SaveContext sx;
  return {field->write(*c, sx), {}};
}

Json settingValue(const std::string& key) {
  // A missing key would also fail the int test below and come back as a string; null keeps "not
  // set" apart from a stored text.
  if (!PlayerPrefs::HasKey(key)) return nullptr;
  // An int reads the same whatever the default; a string reads as the default.
  int a = PlayerPrefs::GetInt(key, 0);
  // A stored 3 reads 3 both times and is returned as an int; a stored string reads 0 and then 1,
  // which differ, so it goes on to GetString.
  if (a == PlayerPrefs::GetInt(key, 1)) return a;
  return PlayerPrefs::GetString(key);
}

}  // namespace

// Scenes are searched in the order the engine lists them, so when two hold the same path the first
// one wins.
GameObject* findLiveObject(const std::string& path) {
  for (Scene* scene : Engine::current().liveScenes())
    if (GameObject* o = scene->findByPath(path)) return o;
  return nullptr;
}

SimFact SimFact::parse(const Json& j) {
  if (!j.is_object() || !j.contains("fact") || !j["fact"].is_string())
    throw std::runtime_error("a fact is {\"fact\": \"active\", \"field\", \"setting\", \"timeScale\", \"analytics\" or \"logged\", ...}");
  const std::string name = j["fact"].get<std::string>();
  const KindName* found = nullptr;
  for (const KindName& k : kKinds)
    if (name == k.name) found = &k;
  if (!found) throw std::runtime_error("\"" + json::excerpt(j["fact"], 40) + "\" is not a fact the sim knows");
  auto text = [&](const char* key) {
    if (!j.contains(key) || !j[key].is_string()) throw std::runtime_error(std::string("the fact needs \"") + key + "\" as a string");
    return j[key].get<std::string>();
  };
  SimFact f;
  f.kind = found->kind;
  if (f.kind == Kind::Active || f.kind == Kind::Field) f.object = text("object");
  if (f.kind == Kind::Field) f.component = text("component");
  // Active is left out because its subject key is "object", which was read above into its own
  // member; TimeScale has no subject and keeps an empty name, which describe() then omits.
  if (found->subject && f.kind != Kind::Active) f.name = text(found->subject);
  return f;
}

std::string SimFact::describe() const {
  std::string out = kindName(kind).name;
  if (!object.empty()) out += " " + object;
  if (!component.empty()) out += " " + component;
  if (!name.empty()) out += " \"" + name + "\"";
  return out;
}

void LogWatch::write(const LogLine& line) {
  // Lines with the "sim: " prefix do not count, or one that merely quotes a watched text would
  // mark it as seen.
  if (line.text.starts_with("sim: ")) return;
  // seen_ runs parallel to texts_ by index. A match anywhere in the line is enough, and a text
  // once seen stays seen.
  for (size_t i = 0; i < texts_.size(); ++i)
    if (!seen_[i] && line.text.find(texts_[i]) != std::string::npos) seen_[i] = true;
}

// Compares with the whole watched text, not a part of it; a text that was not given to the watch
// reads as false even if it was logged.
bool LogWatch::seen(const std::string& text) const {
  for (size_t i = 0; i < texts_.size(); ++i)
    if (texts_[i] == text) return seen_[i];
  return false;
}

FactValue readFact(const SimFact& f, const LogWatch& watch) {
  switch (f.kind) {
    case SimFact::Kind::Active: {
      GameObject* o = findLiveObject(f.object);
      if (!o) return {nullptr, "no object at " + f.object};
      return {o->activeSelf(), {}};
    }
    case SimFact::Kind::Field: return fieldValue(f);
    case SimFact::Kind::Setting: return {settingValue(f.name), {}};
    case SimFact::Kind::TimeScale: return {Time::timeScale(), {}};
    // True from the first time the event was sent; how often it was sent is not told.
    case SimFact::Kind::Analytics: return {services::AnalyticsService::sentCount(f.name) > 0, {}};
    case SimFact::Kind::Logged: return {watch.seen(f.name), {}};
  }
  return {nullptr, "unknown fact"};
}

bool sameValue(const Json& actual, const Json& expected) {
  if (actual.is_number() && expected.is_number()) {
    const double a = actual.get<double>(), e = expected.get<double>();
    // The tolerance grows with the expected value but not below 1: expecting 1000 allows a
    // difference of 0.001, expecting 0 allows 0.000001.
    return std::abs(a - e) <= 1e-6 * std::max(1.0, std::abs(e));
  }
  if (actual.is_array() && expected.is_array()) {
    if (actual.size() != expected.size()) return false;
    // Elements go through sameValue again, so numbers in nested arrays get the same tolerance.
    for (size_t i = 0; i < actual.size(); ++i)
      if (!sameValue(actual[i], expected[i])) return false;
    return true;
  }
  // What remains must match exactly, objects included, so a number inside an object gets no
  // tolerance.
  return actual == expected;
}

}  // namespace tp::app
