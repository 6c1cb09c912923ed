// SPDX-License-Identifier: MIT
#include "platform/reflect/scene_loader.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/background_job.h"
#include "platform/core/engine.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/reflect/asset_cache.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/clone_context.h"
#include "platform/reflect/registry.h"
#include "platform/core/json_text.h"

namespace tp {
namespace {

using namespace std::string_view_literals;

bool strictLoads = false;

constexpr std::string_view kObjectKeys[] = {"id",         "name",     "tag",    "layer", "active",
                                            "position",   "rotation", "scale",  "components",
                                            "children",   "prefab",   "model",  "overrides"};

std::function<std::shared_ptr<const Json>(const std::string&)>& modelPrefabs() {
  static std::function<std::shared_ptr<const Json>(const std::string&)> source;
  return source;
}

std::function<void(const std::string&, bool)>& modelPrefetch() {
  static std::function<void(const std::string&, bool)> prefetch;
  return prefetch;
}

/// A kind of asset read ahead wherever a string names one of its files.
struct NamedKind {
  std::function<std::filesystem::path()> directory;
  std::string extension;
  std::function<void(const std::string&, bool)> prefetch;
};

/// What runs once a scene file is built (see addBuiltHook).
std::vector<std::function<void(const Scene&)>>& builtHooks() {
  static std::vector<std::function<void(const Scene&)>> hooks;
  return hooks;
}

/// Filled by static initialisers, read by loads (and their readers on workers).
std::vector<NamedKind>& namedKinds() {
  static std::vector<NamedKind> kinds;
  return kinds;
}

using NameSet = std::set<std::string, std::less<>>;

/// The names of the files with `extension` in `dir`, listed once per folder: a
/// file added later is still found by the cache, only not read ahead.
std::shared_ptr<const NameSet> filesIn(const std::filesystem::path& dir, const std::string& extension) {
  // Workers list folders too: kept to the end of the exit.
  static std::mutex& mutex = *new std::mutex;
  static auto& listed = *new std::map<std::string, std::shared_ptr<const NameSet>, std::less<>>;
  const std::string key = dir.native() + '\n' + extension;
  std::lock_guard lock(mutex);
  if (auto it = listed.find(key); it != listed.end()) return it->second;
  auto names = std::make_shared<NameSet>();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == extension) names->insert(it->path().stem().string());
  return listed.emplace(key, std::move(names)).first->second;
}

/// The prefab files, models and other strings that could name an asset that a
/// file holds, each once, in the order it holds them.
struct NamedAssets {
  enum class Key { Prefab, Model, Other };
  struct Named {
    Key key;
    std::string name;
  };
  std::vector<Named> names;

  void collect(const Json& j) {
    if (j.is_array()) {
      for (const Json& v : j) v.is_string() ? add(Key::Other, v) : collect(v);
      return;
    }
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const Json& v = it.value();
      if (!v.is_string()) collect(v);
      else add(it.key() == "prefab" ? Key::Prefab : it.key() == "model" ? Key::Model : Key::Other, v);
    }
  }

 private:
  void add(Key key, const Json& v) {
    const std::string& name = v.get_ref<const std::string&>();
    if (!assets::isValidName(name)) return;
    if (seen_[static_cast<int>(key)].insert(name).second) names.push_back({key, name});
  }
  // Views into the JSON scanned, which outlives the scan; most strings repeat.
  std::unordered_set<std::string_view> seen_[3];
};

/// A prefab file as read.
struct PrefabFile {
  Json json;
};

/// A content error at the current location: one error line, or a refused
/// load when strict.
void skip(LoadContext& cx, const std::string& message) {
  cx.attempt([&] { cx.fail(message); });
}

void checkKeys(const Json& j, LoadContext& cx) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string_view key = it.key();
    if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys))
      skip(cx, "unknown object key '" + it.key() + "'");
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

/// An object's property keys, found in one walk over its keys.
struct PropertyKeys {
  enum { Name, Tag, Layer, Active, Position, Rotation, Scale, Id, Count };
  static constexpr std::string_view kNames[Count] = {"name",     "tag",      "layer", "active",
                                                     "position", "rotation", "scale", "id"};
  const Json* at[Count] = {};

  explicit PropertyKeys(const Json& j) {
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it)
      for (int k = 0; k < Count; ++k)
        if (it.key() == kNames[k]) {
          at[k] = &it.value();
          break;
        }
  }
};

/// Reads property `k` of the object, if present, and hands it to `apply`; a bad
/// value skips that key only.
template <class T, class Apply>
void readKey(const PropertyKeys& keys, int k, LoadContext& cx, Apply apply) {
  const Json* at = keys.at[k];
  if (!at) return;
  const char* key = PropertyKeys::kNames[k].data();
  cx.attempt([&] {
    T value = readAs<T>(*at, key, cx);
    cx.where.field = key;
    apply(value);
    cx.where.field.clear();
  });
}

/// `pathSet`: cx.where.object already holds the object's path as it is now.
void applyProperties(GameObject& o, const Json& j, LoadContext& cx, bool pathSet = false) {
  const PropertyKeys keys(j);
  readKey<std::string>(keys, PropertyKeys::Name, cx, [&](const std::string& name) {
    pathSet = pathSet && name == o.name();
    o.setName(name);
  });
  if (!pathSet) cx.where.object = o.node().path();
  readKey<std::string>(keys, PropertyKeys::Tag, cx, [&](const std::string& tag) { o.setTag(tag); });
  readKey<int>(keys, PropertyKeys::Layer, cx, [&](int layer) {
    if (layer < 0 || layer > 31) cx.fail("layer " + std::to_string(layer) + " is outside 0..31");
    o.setLayer(layer);
  });
  readKey<bool>(keys, PropertyKeys::Active, cx, [&](bool active) { o.setActive(active); });
  readKey<glm::vec3>(keys, PropertyKeys::Position, cx, [&](glm::vec3 p) { o.node().setLocalPosition(p); });
  readKey<glm::quat>(keys, PropertyKeys::Rotation, cx, [&](glm::quat q) { o.node().setLocalRotation(q); });
  readKey<glm::vec3>(keys, PropertyKeys::Scale, cx, [&](glm::vec3 s) { o.node().setLocalScale(s); });
  readKey<std::string>(keys, PropertyKeys::Id, cx, [&](const std::string& id) {
    if (!cx.ids.emplace(id, &o).second) cx.fail("id '" + id + "' is used twice");
    o.setFileId(id);
  });
}

void applyFields(Component& c, const Json& j, LoadContext& cx) {
  const TypeInfo& type = *c.type();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    if (key == "type") continue;
    cx.where.field = key;
    cx.attempt([&] {
      if (key == "enabled") {
        c.setEnabled(readAs<bool>(value, "enabled", cx));
        return;
      }
      const FieldInfo* field = type.findField(key);
      if (!field) cx.fail(type.name + " has no field '" + key + "'");
      field->read(c, value, cx);
    });
  }
  cx.where.field.clear();
}

void applyComponent(GameObject& o, const Json& j, LoadContext& cx, bool merge) {
  const auto typeKey = j.is_object() ? j.find("type"sv) : j.end();
  if (typeKey == j.end() || !typeKey->is_string()) cx.fail("a component needs a \"type\": " + json::excerpt(j));
  const std::string& typeName = typeKey->get_ref<const std::string&>();
  cx.where.component = typeName;
  Component* target = merge ? o.findComponent(typeName) : nullptr;
  if (!target) {
    const TypeInfo* type = Registry::instance().find(typeName);
    if (!type) cx.fail("unknown component type '" + typeName + "'");
    target = &o.addComponent(type->create());
  }
  applyFields(*target, j, cx);
  cx.where.component.clear();
}

void applyComponents(GameObject& o, const Json& list, LoadContext& cx, bool merge) {
  if (!list.is_array()) return skip(cx, "\"components\" must be an array");
  for (const Json& j : list) cx.attempt([&] { applyComponent(o, j, cx, merge); });
}

GameObject* build(const Json& j, Scene& scene, Node* parent, LoadContext& cx);

void buildChildren(const Json& j, Scene& scene, Node* parent, LoadContext& cx) {
  const auto children = j.find("children"sv);
  if (children == j.end()) return;
  if (!children->is_array()) return skip(cx, "\"children\" must be an array");
  for (const Json& child : *children) cx.attempt([&] { build(child, scene, parent, cx); });
}

void applyOverrides(GameObject& root, const Json& j, LoadContext& cx) {
  applyProperties(root, j, cx);
  if (const auto components = j.find("components"sv); components != j.end())
    applyComponents(root, *components, cx, true);
  buildChildren(j, root.scene(), &root.node(), cx);
  if (!j.contains("overrides"sv)) return;
  if (!j["overrides"].is_object()) return skip(cx, "\"overrides\" maps child paths to object keys");
  const Json& overrides = j["overrides"];
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    const std::string& path = it.key();
    const Json& keys = it.value();
    LoadLocation saved = cx.where;
    cx.attempt([&] {
      Node* n = root.node().find(path);
      if (!n) cx.fail("the prefab has no child '" + path + "'");
      if (!keys.is_object()) cx.fail("an override is a JSON object of object keys");
      checkKeys(keys, cx);
      applyOverrides(n->gameObject(), keys, cx);
    });
    cx.where = saved;
  }
}

void readAhead(const NamedAssets& names, bool nested);

/// A prefab file and what it names; read on the loading thread or ahead, on a worker.
/// What it names starts reading at once, while the build is still far from it.
std::shared_ptr<const PrefabFile> readPrefabFile(const std::string& name, const std::filesystem::path& file) {
  auto read = std::make_shared<PrefabFile>();
  read->json = assets::readJsonFile(file, "prefabs/" + name + ".json");
  NamedAssets names;
  names.collect(read->json);
  readAhead(names, true);
  return read;
}

/// Prefab files as read, so that a door placed thirty times is parsed once.
/// A file that fails to read is not kept: the next load reports it again.
AssetCache<const PrefabFile>& prefabFiles() {
  static AssetCache<const PrefabFile> files("prefabs", ".json", readPrefabFile, readPrefabFile);
  return files;
}

/// Starts reading, on workers, what a file names, so that the build finds it read
/// or under way; models first, the longest reads. A scene's names queue in its
/// order. What a prefab names is built next (the build goes depth first), so it
/// goes before what waits already.
void readAhead(const NamedAssets& assets, bool nested) {
  using Key = NamedAssets::Key;
  std::vector<std::shared_ptr<const NameSet>> files;
  for (const NamedKind& kind : namedKinds()) files.push_back(filesIn(kind.directory(), kind.extension));
  auto start = [&](const NamedAssets::Named& n) {
    if (n.key == Key::Model) {
      if (modelPrefetch()) modelPrefetch()(n.name, nested);
    } else if (n.key == Key::Prefab) {
      prefabFiles().prefetch(n.name, nested);
    } else {
      for (size_t k = 0; k < files.size(); ++k)
        if (files[k]->count(n.name)) namedKinds()[k].prefetch(n.name, nested);
    }
  };
  // Each put before what waits, a prefab's names go in backwards to queue in their order.
  std::vector<const NamedAssets::Named*> order;
  for (bool models : {true, false})
    for (const NamedAssets::Named& n : assets.names)
      if ((n.key == Key::Model) == models) order.push_back(&n);
  if (nested) std::reverse(order.begin(), order.end());
  for (const NamedAssets::Named* n : order) start(*n);
}

/// The root object of prefab `name`, read with its file's location; held by its file as
/// cached (never copied: a level's file is large).
std::shared_ptr<const Json> readPrefab(const std::string& name, const LoadContext& cx) {
  const std::string file = "prefabs/" + name + ".json";
  for (const LoadContext* c = &cx; c; c = c->outer) {
    if (c->where.file.str() != file) continue;
    // The chain of files that led back here, outermost first.
    std::string chain = file;
    for (const LoadContext* d = &cx; d != c->outer; d = d->outer) chain = d->where.file.str() + " -> " + chain;
    throw RefusedFile(cx.where.describe() + ": prefab '" + name + "' contains itself (" + chain + ")");
  }
  std::shared_ptr<const PrefabFile> read;
  try {
    read = prefabFiles().find(name);
  } catch (const RefusedFile& e) {
    throw RefusedFile(cx.where.describe() + ": prefab: " + e.what());
  } catch (const LoadError& e) {
    cx.fail(std::string("prefab: ") + e.what());
  }
  const Json& prefab = read->json;
  if (!prefab.is_object() || !prefab.contains("objects")) return std::shared_ptr<const Json>(read, &prefab);
  const Json& objects = prefab["objects"];
  if (!objects.is_array() || objects.empty()) cx.fail("prefab '" + name + "' has no object in \"objects\"");
  return std::shared_ptr<const Json>(read, &objects[0]);
}

GameObject* buildPrefab(const Json& j, Scene& scene, Node* parent, LoadContext& cx) {
  const bool fromModel = j.contains("model"sv);
  if (fromModel && j.contains("prefab"sv)) cx.fail("an object comes from a prefab or a model, not both");
  const char* key = fromModel ? "model" : "prefab";
  std::string name = readAs<std::string>(j[key], key, cx);
  if (fromModel && !modelPrefabs()) cx.fail("models cannot be read here");
  std::shared_ptr<const Json> prefab =
      fromModel ? modelPrefabs()(name) : readPrefab(name, cx);
  LoadContext& inner = cx.nest(fromModel ? "models/" + name + ".glb" : "prefabs/" + name + ".json");
  GameObject* root = build(*prefab, scene, parent, inner);
  if (!root) cx.fail("prefab '" + name + "' has no usable root object");
  LoadLocation saved = cx.where;
  cx.where.object = root->node().path();
  applyOverrides(*root, j, cx);  // reads no "prefab" or "model" key
  cx.where = saved;
  return root;
}

/// Builds one object and its subtree; null when the object itself is
/// skipped (errors inside it skip only their own part).
GameObject* build(const Json& j, Scene& scene, Node* parent, LoadContext& cx) {
  if (!j.is_object()) {
    skip(cx, "an object must be a JSON object, got " + json::excerpt(j));
    return nullptr;
  }
  LoadLocation saved = cx.where;
  checkKeys(j, cx);
  GameObject* o = nullptr;
  if (j.contains("prefab"sv) || j.contains("model"sv)) {
    cx.attempt([&] { o = buildPrefab(j, scene, parent, cx); });
  } else {
    o = &scene.createObject(j.value("name", std::string("GameObject")), parent);
    cx.where.object = o->node().path();
    applyProperties(*o, j, cx, true);
    if (const auto components = j.find("components"sv); components != j.end())
      applyComponents(*o, *components, cx, false);
    buildChildren(j, scene, &o->node(), cx);
  }
  cx.where = saved;
  return o;
}

std::vector<GameObject*> buildAll(const Json& objects, Scene& scene, LoadContext& cx) {
  std::vector<GameObject*> roots;
  auto add = [&](const Json& j) {
    if (GameObject* o = build(j, scene, nullptr, cx)) roots.push_back(o);
  };
  if (objects.is_array())
    for (const Json& j : objects) add(j);
  else
    add(objects);
  cx.runFixups();
  return roots;
}

}  // namespace

void SceneLoader::setStrict(bool strict) { strictLoads = strict; }

bool SceneLoader::strict() { return strictLoads; }

std::unique_ptr<Scene> SceneLoader::parse(const Json& file, const std::string& label, const std::string& sceneName) {
  auto scene = std::make_unique<Scene>(sceneName);
  LoadContext cx(label, *scene, strictLoads);
  if (!file.is_object() || !file.contains("objects") || !file["objects"].is_array())
    throw RefusedFile(label + ": a scene file is {\"objects\": [...]}");
  NamedAssets names;
  names.collect(file);
  ::tp::readAhead(names, false);
  buildAll(file["objects"], *scene, cx);
  for (const auto& hook : builtHooks()) hook(*scene);
  if (cx.errorCount > 0)
    warning(label + ": loaded without the " + std::to_string(cx.errorCount) + " part(s) named above");
  return scene;
}

void SceneLoader::setModelPrefabs(std::function<std::shared_ptr<const Json>(const std::string& name)> source) {
  modelPrefabs() = std::move(source);
}

void SceneLoader::addBuiltHook(std::function<void(const Scene& built)> hook) {
  builtHooks().push_back(std::move(hook));
}

void SceneLoader::addNamedKind(std::function<std::filesystem::path()> directory, std::string extension,
                               std::function<void(const std::string& name, bool soon)> prefetch) {
  namedKinds().push_back({std::move(directory), std::move(extension), std::move(prefetch)});
}

void SceneLoader::setModelPrefetch(std::function<void(const std::string& name, bool soon)> prefetch) {
  modelPrefetch() = std::move(prefetch);
}

namespace {

/// A scene file read ahead, with the asset folder it was read from.
struct SceneRead {
  std::filesystem::path root;
  std::shared_ptr<BackgroundTask<Json>> file;
};

std::mutex sceneReadsMutex;
std::map<std::string, SceneRead, std::less<>>& sceneReads() {
  static std::map<std::string, SceneRead, std::less<>> reads;
  return reads;
}

/// The scene's file as read ahead from the current assets, if it was and the read worked.
std::optional<Json> takeSceneRead(std::string_view sceneName) {
  SceneRead read;
  {
    std::lock_guard lock(sceneReadsMutex);
    auto it = sceneReads().find(sceneName);
    if (it == sceneReads().end()) return std::nullopt;
    read = std::move(it->second);
    sceneReads().erase(it);
  }
  try {
    Json file = read.file->take();
    if (read.root == assets::root() && !file.is_null()) return file;
  } catch (const std::exception&) {  // read again by the load, which reports it
  }
  return std::nullopt;
}

}  // namespace

void SceneLoader::readAhead(std::string_view sceneName) {
  if (!assets::isValidName(sceneName)) return;
  const std::string label = "scenes/" + std::string(sceneName) + ".json";
  const std::filesystem::path root = assets::root();
  auto file = std::make_shared<BackgroundTask<Json>>([path = root / label, label] {
    Json read = assets::readJsonFile(path, label);
    NamedAssets names;
    names.collect(read);
    ::tp::readAhead(names, false);
    return read;
  });
  {
    std::lock_guard lock(sceneReadsMutex);
    sceneReads()[std::string(sceneName)] = {root, file};
  }
  startInBackground(file, true);
}

std::unique_ptr<Scene> SceneLoader::load(std::string_view sceneName) {
  if (!assets::isValidName(sceneName)) {
    error("scene name '" + std::string(sceneName) + "' is refused: use letters, digits, '_' or '-'");
    return nullptr;
  }
  const std::string label = "scenes/" + std::string(sceneName) + ".json";
  try {
    std::optional<Json> ahead = takeSceneRead(sceneName);
    const Json file = ahead ? std::move(*ahead) : assets::readJson("scenes", sceneName);
    return parse(file, label, std::string(sceneName));
  } catch (const std::exception& e) {
    // A fault inside a prefab names the prefab's file; the line names the scene's too.
    std::string what = e.what();
    if (what.rfind(label, 0) != 0) what = label + ", in " + what;
    error(std::string("cannot load scene '") + std::string(sceneName) + "': " + what);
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

/// A type's fields in the order a load of its saved JSON applies them (by
/// name, "enabled" among them, as -1): setters then see what they saw there.
const std::vector<int>& loadOrder(const TypeInfo& type) {
  static std::unordered_map<const TypeInfo*, std::pair<std::size_t, std::vector<int>>> orders;
  auto& [count, order] = orders[&type];
  if (count == type.fields.size() && !order.empty()) return order;
  count = type.fields.size();
  order.assign(1, -1);
  for (int i = 0; i < static_cast<int>(count); ++i) order.push_back(i);
  auto name = [&](int i) -> const std::string& {
    static const std::string enabled = "enabled";
    return i < 0 ? enabled : type.fields[i].name;
  };
  std::sort(order.begin(), order.end(), [&](int a, int b) { return name(a) < name(b); });
  return order;
}

/// Pass one: the objects, depth first as a load builds them, with their own keys.
void copyObjects(const GameObject& original, Scene& staging, Node* parent, CloneContext& cx,
                 std::vector<std::pair<const GameObject*, GameObject*>>& order) {
  GameObject& o = staging.createObject(original.name(), parent);
  o.setTag(original.tag());
  o.setLayer(original.layer());
  o.setActive(original.activeSelf());
  const Node& from = original.node();
  o.node().copyLocalPose(from);
  cx.addObject(original, o);
  order.emplace_back(&original, &o);
  for (Node* child : from.children()) copyObjects(child->gameObject(), staging, &o.node(), cx, order);
}

/// Pass two: each object's components, each with its fields, in the same order.
void copyComponents(const GameObject& original, GameObject& copy, CloneContext& cx) {
  for (const auto& c : original.components()) {
    if (c->isDestroyed()) continue;
    const TypeInfo* type = c->type();
    if (!type) {
      warning("clone: " + c->typeName() + " on '" + original.name() + "' is not registered and is not copied");
      continue;
    }
    Component& k = copy.addComponent(type->create());
    cx.addComponent(*c, k);
    for (int i : loadOrder(*type)) {
      if (i < 0) {
        k.setEnabled(c->enabled());
        continue;
      }
      const FieldInfo& field = type->fields[i];
      cx.at(copy, k, field.name);
      field.copy(*c, k, cx);
    }
  }
}

/// Copies `original` and its subtree into `staging`; returns the copy's root.
GameObject& copySubtree(const GameObject& original, Scene& staging, CloneContext& cx) {
  std::vector<std::pair<const GameObject*, GameObject*>> order;
  copyObjects(original, staging, nullptr, cx, order);
  // Ids as a save hands them out: breadth first (the copy's tree is the original's).
  std::vector<GameObject*> subtree{order.front().second};
  for (std::size_t i = 0; i < subtree.size(); ++i) {
    subtree[i]->setFileId("c" + std::to_string(i));
    for (Node* c : subtree[i]->node().children()) subtree.push_back(&c->gameObject());
  }
  for (auto& [from, to] : order) copyComponents(*from, *to, cx);
  cx.finish();
  return *order.front().second;
}

}  // namespace

GameObject* SceneLoader::instantiate(const Json& objects, Node* parent, const std::string& label) {
  Scene staging("staging");
  try {
    LoadContext cx(label, staging, strictLoads);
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
  Scene staging("staging");
  try {
    CloneContext cx("clone of '" + original.name() + "'", staging, strictLoads);
    GameObject& root = copySubtree(original, staging, cx);
    root.setName(original.name() + "(Clone)");
    return adoptInto({&root}, staging, parent);
  } catch (const std::exception& e) {
    error(std::string("cannot clone '") + original.name() + "': " + e.what());
    return nullptr;
  }
}

}  // namespace tp
