// SPDX-License-Identifier: MIT
#include "platform/reflect/scene_loader.h"

#include "platform/core/engine.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/registry.h"

namespace tp {
namespace {

const char* kObjectKeys[] = {"id", "name", "tag", "layer", "active", "position", "rotation", "scale",
                             "components", "children", "prefab", "overrides"};

void checkKeys(const Json& j, LoadContext& cx) {
  for (auto& [key, value] : j.items()) {
    bool known = false;
    for (const char* k : kObjectKeys) known = known || key == k;
    if (!known) cx.fail("unknown object key '" + key + "'");
  }
}

template <class T>
T readAs(const Json& j, const char* field, LoadContext& cx) {
  T value{};
  std::string saved = cx.where.field;
  cx.where.field = field;
  Codec<T>::read(j, value, cx);
  cx.where.field = saved;
  return value;
}

void applyProperties(GameObject& o, const Json& j, LoadContext& cx) {
  if (j.contains("name")) o.setName(readAs<std::string>(j["name"], "name", cx));
  cx.where.object = o.node().path();
  if (j.contains("tag")) o.setTag(readAs<std::string>(j["tag"], "tag", cx));
  if (j.contains("layer")) {
    int layer = readAs<int>(j["layer"], "layer", cx);
    if (layer < 0 || layer > 31) cx.fail("layer " + std::to_string(layer) + " is outside 0..31");
    o.setLayer(layer);
  }
  if (j.contains("active")) o.setActive(readAs<bool>(j["active"], "active", cx));
  if (j.contains("position")) o.node().setLocalPosition(readAs<glm::vec3>(j["position"], "position", cx));
  if (j.contains("rotation")) o.node().setLocalRotation(readAs<glm::quat>(j["rotation"], "rotation", cx));
  if (j.contains("scale")) o.node().setLocalScale(readAs<glm::vec3>(j["scale"], "scale", cx));
  if (j.contains("id")) {
    std::string id = readAs<std::string>(j["id"], "id", cx);
    if (!cx.ids.emplace(id, &o).second) cx.fail("id '" + id + "' is used twice");
    o.setFileId(id);
  }
}

void applyFields(Component& c, const Json& j, LoadContext& cx) {
  const TypeInfo& type = *c.type();
  for (auto& [key, value] : j.items()) {
    if (key == "type") continue;
    cx.where.field = key;
    if (key == "enabled") {
      c.setEnabled(readAs<bool>(value, "enabled", cx));
      continue;
    }
    const FieldInfo* field = type.findField(key);
    if (!field) cx.fail(type.name + " has no field '" + key + "'");
    field->read(c, value, cx);
  }
  cx.where.field.clear();
}

void applyComponents(GameObject& o, const Json& list, LoadContext& cx, bool merge) {
  if (!list.is_array()) cx.fail("\"components\" must be an array");
  for (const Json& j : list) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
      cx.fail("a component needs a \"type\": " + j.dump());
    std::string typeName = j["type"].get<std::string>();
    Component* target = merge ? o.findComponent(typeName) : nullptr;
    if (!target) {
      const TypeInfo* type = Registry::instance().find(typeName);
      if (!type) cx.fail("unknown component type '" + typeName + "'");
      cx.where.component = typeName;
      auto created = type->create();
      target = &o.addComponent(std::move(created));
    }
    cx.where.component = typeName;
    applyFields(*target, j, cx);
    cx.where.component.clear();
  }
}

GameObject& build(const Json& j, Scene& scene, Node* parent, LoadContext& cx);

void applyOverrides(GameObject& root, const Json& j, LoadContext& cx) {
  applyProperties(root, j, cx);
  if (j.contains("components")) applyComponents(root, j["components"], cx, true);
  if (j.contains("children"))
    for (const Json& child : j["children"]) build(child, root.scene(), &root.node(), cx);
  if (!j.contains("overrides")) return;
  if (!j["overrides"].is_object()) cx.fail("\"overrides\" maps child paths to object keys");
  for (auto& [path, keys] : j["overrides"].items()) {
    Node* n = root.node().find(path);
    if (!n) cx.fail("the prefab has no child '" + path + "'");
    LoadLocation saved = cx.where;
    checkKeys(keys, cx);
    applyOverrides(n->gameObject(), keys, cx);
    cx.where = saved;
  }
}

GameObject& buildPrefab(const Json& j, Scene& scene, Node* parent, LoadContext& cx) {
  std::string name = readAs<std::string>(j["prefab"], "prefab", cx);
  Json prefab;
  try {
    prefab = assets::readJson("prefabs", name);
  } catch (const LoadError& e) {
    cx.fail(std::string("prefab: ") + e.what());
  }
  LoadContext inner("prefabs/" + name + ".json", scene);
  inner.outer = &cx;
  inner.externals = cx.externals;
  if (prefab.is_object() && prefab.contains("objects")) prefab = prefab["objects"].at(0);
  GameObject& root = build(prefab, scene, parent, inner);
  inner.runFixups();
  LoadLocation saved = cx.where;
  cx.where.object = root.node().path();
  Json keys = j;
  keys.erase("prefab");
  applyOverrides(root, keys, cx);
  cx.where = saved;
  return root;
}

GameObject& build(const Json& j, Scene& scene, Node* parent, LoadContext& cx) {
  if (!j.is_object()) cx.fail("an object must be a JSON object, got " + j.dump().substr(0, 80));
  LoadLocation saved = cx.where;
  checkKeys(j, cx);
  if (j.contains("prefab")) {
    GameObject& o = buildPrefab(j, scene, parent, cx);
    cx.where = saved;
    return o;
  }
  GameObject& o = scene.createObject(j.value("name", std::string("GameObject")), parent);
  cx.where.object = o.node().path();
  applyProperties(o, j, cx);
  if (j.contains("components")) applyComponents(o, j["components"], cx, false);
  if (j.contains("children")) {
    if (!j["children"].is_array()) cx.fail("\"children\" must be an array");
    for (const Json& child : j["children"]) build(child, scene, &o.node(), cx);
  }
  cx.where = saved;
  return o;
}

std::vector<GameObject*> buildAll(const Json& objects, Scene& scene, LoadContext& cx) {
  std::vector<GameObject*> roots;
  if (objects.is_array())
    for (const Json& j : objects) roots.push_back(&build(j, scene, nullptr, cx));
  else
    roots.push_back(&build(objects, scene, nullptr, cx));
  cx.runFixups();
  return roots;
}

}  // namespace

std::unique_ptr<Scene> SceneLoader::parse(const Json& file, const std::string& label, const std::string& sceneName) {
  auto scene = std::make_unique<Scene>(sceneName);
  LoadContext cx(label, *scene);
  if (!file.is_object() || !file.contains("objects") || !file["objects"].is_array())
    cx.fail("a scene file is {\"objects\": [...]}");
  buildAll(file["objects"], *scene, cx);
  return scene;
}

std::unique_ptr<Scene> SceneLoader::load(std::string_view sceneName) {
  if (!assets::isValidName(sceneName)) {
    error("scene name '" + std::string(sceneName) + "' is refused: use letters, digits, '_' or '-'");
    return nullptr;
  }
  try {
    Json file = assets::readJson("scenes", sceneName);
    return parse(file, "scenes/" + std::string(sceneName) + ".json", std::string(sceneName));
  } catch (const std::exception& e) {
    error(std::string("cannot load scene '") + std::string(sceneName) + "': " + e.what());
    return nullptr;
  }
}

namespace {

/// Moves the staged roots into the live scene under `parent` and activates them.
GameObject* adoptInto(std::vector<GameObject*> roots, Scene& staging, Node* parent) {
  Scene& target = parent ? parent->gameObject().scene() : Engine::current().activeScene();
  for (GameObject* r : roots) {
    staging.moveRootTo(*r, target);
    if (parent) r->node().setParent(parent, false);
  }
  for (GameObject* r : roots)
    if (!r->isDestroyed()) Lifecycle::activate(*r);
  return roots.empty() ? nullptr : roots.front();
}

}  // namespace

GameObject* SceneLoader::instantiate(const Json& objects, Node* parent, const std::string& label) {
  Scene staging("staging");
  try {
    LoadContext cx(label, staging);
    auto roots = buildAll(objects, staging, cx);
    return adoptInto(roots, staging, parent);
  } catch (const std::exception& e) {
    error("cannot instantiate " + label + ": " + e.what());
    return nullptr;
  }
}

GameObject* SceneLoader::instantiatePrefab(std::string_view prefab, Node* parent) {
  return instantiate(Json{{"prefab", std::string(prefab)}}, parent, "prefab '" + std::string(prefab) + "'");
}

Json SceneLoader::save(const GameObject& root, SaveContext& sx) {
  Json j;
  j["id"] = sx.ids.at(&root);
  j["name"] = root.name();
  j["tag"] = root.tag();
  j["layer"] = root.layer();
  j["active"] = root.activeSelf();
  glm::vec3 p = root.node().localPosition();
  glm::quat q = root.node().localRotation();
  glm::vec3 s = root.node().localScale();
  j["position"] = {p.x, p.y, p.z};
  j["rotation"] = {q.x, q.y, q.z, q.w};
  j["scale"] = {s.x, s.y, s.z};
  j["components"] = Json::array();
  for (auto& c : root.components()) {
    if (c->isDestroyed()) continue;
    if (!c->type()) {
      warning("clone: " + c->typeName() + " on '" + root.name() + "' is not registered and is not copied");
      continue;
    }
    Json cj{{"type", c->type()->name}, {"enabled", c->enabled()}};
    for (auto& f : c->type()->fields) cj[f.name] = f.write(*c, sx);
    j["components"].push_back(cj);
  }
  j["children"] = Json::array();
  for (Node* child : root.node().children()) j["children"].push_back(save(child->gameObject(), sx));
  return j;
}

GameObject* SceneLoader::clone(const GameObject& original, Node* parent) {
  SaveContext sx;
  std::vector<const GameObject*> subtree{&original};
  for (size_t i = 0; i < subtree.size(); ++i)
    for (Node* c : subtree[i]->node().children()) subtree.push_back(&c->gameObject());
  for (size_t i = 0; i < subtree.size(); ++i) sx.ids[subtree[i]] = "c" + std::to_string(i);
  Json j = save(original, sx);
  Scene staging("staging");
  try {
    LoadContext cx("clone of '" + original.name() + "'", staging);
    cx.externals = sx.externals;
    auto roots = buildAll(j, staging, cx);
    roots.front()->setName(original.name() + "(Clone)");
    return adoptInto(roots, staging, parent);
  } catch (const std::exception& e) {
    error(std::string("cannot clone '") + original.name() + "': " + e.what());
    return nullptr;
  }
}

}  // namespace tp
