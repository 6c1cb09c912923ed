// SPDX-License-Identifier: MIT
#include "platform/reflect/load_context.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/reflect/field_codec.h"
#include "platform/reflect/registry.h"
#include "platform/core/json_text.h"

namespace tp {

// Resolves references in scene JSON to objects, writes them back, and lets a load continue past
// bad content. Reads queue fix-ups together with their location, and runFixups() runs them, nested
// contexts first. In a lenient load a step that fails is undone to its mark, counted and logged;
// in a strict one the error goes on to the caller. Ids and paths are searched from the current
// context outwards.
std::string LoadLocation::describe() const {
  std::string out = file.str();
  if (!object.empty()) out += ": object '" + object.str() + "'";
  if (!component.empty()) out += ", component " + component;
  if (!field.empty()) out += ", field '" + field + "'";
  return out;
}

void LoadContext::fail(const std::string& message) const { failAt(where, message); }

void LoadContext::failAt(const LoadLocation& at, const std::string& message) {
  // Gives messages such as: door.json: object '/Door', component Hinge, field 'axis': expected a
  // number.
  throw LoadError(at.describe() + ": " + message);
}

void LoadContext::defer(std::function<void(const LoadLocation&)> fixup) {
  // The location is copied because `where` will have moved on by the time the fix-up runs.
  fixups_.emplace_back(where, std::move(fixup));
}

LoadContext& LoadContext::nest(std::string file) {
  auto inner = std::make_unique<LoadContext>(std::move(file), *scene, strict);
  inner->outer = this;
  // Copied so that an {"ext": n} inside the nested file means the same object as outside it.
  inner->externals = externals;
  nested_.push_back(std::move(inner));
  // The contexts are held by pointer, so this reference stays valid when more are nested.
  return *nested_.back();
}

void LoadContext::runFixups() {
  for (auto& inner : nested_) {
    inner->runFixups();
    // Added after the inner fix-ups have run, so their failures are counted too.
    errorCount += inner->errorCount;
  }
  nested_.clear();
  // Fix-ups may add fix-ups (event lists resolving their arguments).
  for (size_t i = 0; i < fixups_.size(); ++i) {
    auto [at, fn] = std::move(fixups_[i]);  // run once, and the list may grow meanwhile
    attempt([&fn = fn, &at = at] { fn(at); });
  }
  fixups_.clear();
}

void LoadContext::skipped(const LoadError& e, const Mark& mark) {
  // Rethrows the exception being handled, so this may only be called from within a catch block.
  if (strict) throw;
  // Fix-ups of the skipped step may point into storage it no longer owns.
  if (fixups_.size() > mark.fixups) fixups_.resize(mark.fixups);
  if (nested_.size() > mark.nested) nested_.resize(mark.nested);
  where.object = mark.object;
  where.component = mark.component;
  where.field = mark.field;
  ++errorCount;
  error(e.what());
}

GameObject* LoadContext::resolveObject(const Json& ref, const LoadLocation& at) const {
  if (ref.is_null()) return nullptr;
  std::string id, path;
  if (ref.is_string()) {
    // A leading slash marks a path: "/Door/Handle" is looked up by path, "door1" by id.
    std::string s = ref.get<std::string>();
    (s.starts_with("/") ? path : id) = s;
  } else if (ref.is_object() && ref.contains("ext") && ref["ext"].is_number_integer()) {
    // A negative index turns into a huge size_t, so the single bounds test refuses it as well.
    size_t i = ref["ext"].get<size_t>();
    if (i >= externals.size()) failAt(at, "bad external reference " + json::excerpt(ref));
    GameObject* o = externals[i].get();
    return o;
  } else if (ref.is_object() && ref.contains("id") && ref["id"].is_string()) {
    id = ref["id"].get<std::string>();
  } else if (ref.is_object() && ref.contains("path") && ref["path"].is_string()) {
    path = ref["path"].get<std::string>();
  } else {
    failAt(at, "expected a reference (\"id\", \"/Path\", {\"id\": ...} or {\"path\": ...}), got " + json::excerpt(ref));
  }
  if (!id.empty()) {
    // The innermost context wins, so an id used in a nested file hides the same id further out.
    for (const LoadContext* cx = this; cx; cx = cx->outer)
      if (auto it = cx->ids.find(id); it != cx->ids.end()) return it->second;
    failAt(at, "no object has id '" + id + "'");
  }
  for (const LoadContext* cx = this; cx; cx = cx->outer)
    if (GameObject* o = cx->scene->findByPath(path)) return o;
  failAt(at, "no object at path '" + path + "'");
}

Json SaveContext::refJson(const GameObject* target) {
  if (!target) return nullptr;
  if (auto it = ids.find(target); it != ids.end()) return Json{{"id", it->second}};
  // An object met before keeps its number: the first one without an id gets 0, the next 1, and the
  // first again 0.
  for (size_t i = 0; i < externals.size(); ++i)
    if (externals[i].get() == target) return Json{{"ext", i}};
  externals.emplace_back(const_cast<GameObject*>(target));
  return Json{{"ext", externals.size() - 1}};
}

void Codec<glm::quat>::read(const Json& j, glm::quat& q, LoadContext& cx) {
  if (j.is_array() && j.size() == 3) {
    glm::vec3 e;
    Codec<glm::vec3>::read(j, e, cx);
    q = eulerDegrees(e);
  } else if (j.is_array() && j.size() == 4) {
    glm::vec4 v;
    Codec<glm::vec4>::read(j, v, cx);
    // The file puts w last but glm's constructor takes it first. Normalizing accepts any scale:
    // [0, 0, 0, 2] becomes the identity rotation.
    q = glm::normalize(glm::quat(v.w, v.x, v.y, v.z));
  } else {
    cx.fail("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " + json::excerpt(j));
  }
}

Component* findComponentOf(GameObject& o, const Json& ref, const std::function<Component*(GameObject&)>& byType) {
  if (ref.is_object() && ref.contains("component") && ref["component"].is_string()) {
    // A name in the reference is final: if the object has no such component the result is null,
    // with no fallback to byType.
    Component* named = o.findComponent(ref["component"].get<std::string>());
    return named;
  }
  return byType(o);
}

}  // namespace tp
