// SPDX-License-Identifier: MIT
#include "platform/reflect/registry.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/log.h"

namespace tp {

// Holds the tables that let components be built, filled and called by name. Registration at
// start-up adds a TypeInfo through Registry::add, and a Binder then fills it with fields,
// operations and sequences; loads, clones and invoke look things up in it afterwards. Enumerations
// live in a separate list keyed by C++ type, shared by every component that binds them. Lookups
// return pointers into these tables, or null when nothing matches, so binding has to be finished
// before such pointers are kept.
const FieldInfo* TypeInfo::findField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

std::vector<const Operation*> TypeInfo::findOperations(std::string_view n) const {
  std::vector<const Operation*> out;
  for (auto& op : operations)
    if (op.name == n) out.push_back(&op);
  return out;
}

const Operation* TypeInfo::findOperation(std::string_view n, const Value& arg) const {
  auto candidates = findOperations(n);
  // An exact kind wins over an overload that merely accepts the argument, whichever was bound
  // first; within each pass, binding order decides.
  for (auto* op : candidates)
    if (op->kind == valueKind(arg)) return op;
  for (auto* op : candidates)
    if (accepts(op->kind, arg)) return op;
  return nullptr;
}

const SequenceFactory* TypeInfo::findSequence(std::string_view n) const {
  for (auto& [name, factory] : sequences)
    if (name == n) return &factory;
  return nullptr;
}

Registry& Registry::instance() {
  static Registry registry;
  return registry;
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

TypeInfo& Registry::add(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> create) {
  // Checked before anything is stored, so a refused name leaves the registry unchanged.
  if (find(name)) throw std::logic_error("component type '" + name + "' is registered twice");
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->type = type;
  info->create = std::move(create);
  // Each TypeInfo has its own allocation, so the maps and the returned reference stay good as
  // types_ grows.
  types_.push_back(std::move(info));
  TypeInfo& added = *types_.back();
  byName_.emplace(added.name, &added);  // the key views the name the TypeInfo keeps
  byType_.emplace(added.type, &added);
  return added;
}

void Registry::invoke(Component& target, std::string_view operation, const Value& arg) {
  const TypeInfo* type = target.type();
  // An unregistered target has a null type and ends in the same exception as an unknown operation.
  const Operation* op = type ? type->findOperation(operation, arg) : nullptr;
  if (!op)
    throw std::invalid_argument(target.typeName() + " has no operation '" + std::string(operation) + "' taking " +
                                argKindName(valueKind(arg)));
  op->call(target, arg);
}

void checkBindableFieldName(const TypeInfo& info, const std::string& name) {
  if (name == "type" || name == "enabled")
    throw std::logic_error(info.name + ": a field may not be named '" + name + "' (scene files use it for every component)");
  if (info.findField(name)) throw std::logic_error(info.name + ": field '" + name + "' is bound twice");
}

void addBuiltinOperations(TypeInfo& info) {
  // Runs after the type's own bind, so an "enabled" operation bound there, of whatever kind,
  // replaces this one.
  if (info.findOperations("enabled").empty())
    info.operations.push_back({"enabled", ArgKind::Bool, "bool",
                               [](Component& c, const Value& v) { c.setEnabled(std::get<bool>(v)); }});
}

std::optional<int> EnumInfo::valueOf(std::string_view member) const {
  for (auto& [n, v] : members)
    if (n == member) return v;
  return std::nullopt;
}

std::string EnumInfo::nameOf(int value) const {
  // When two members share a value, the first listed gives the name.
  for (auto& [n, v] : members)
    if (v == value) return n;
  return std::to_string(value);
}

bool EnumInfo::holds(int value) const {
  int bits = 0;
  for (auto& [n, v] : members) {
    if (v == value) return true;
    bits |= v;
  }
  // With flags 1 and 4, bits is 5: 5 & ~5 is 0, so 5 is held, while 2 & ~5 is 2 and is not. Zero
  // always passes for a flag set.
  return flags && (value & ~bits) == 0;
}

namespace {
std::vector<std::pair<std::type_index, EnumInfo>>& enums() {
  static std::vector<std::pair<std::type_index, EnumInfo>> list;
  return list;
}
}  // namespace

const EnumInfo* findEnumInfo(std::type_index type) {
  for (auto& [t, info] : enums())
    if (t == type) return &info;
  return nullptr;
}

const EnumInfo& addEnumInfo(std::type_index type, EnumInfo info) {
  // Binding the same enumeration again overwrites its entry in place, so the latest names win.
  for (auto& [t, existing] : enums())
    if (t == type) return existing = std::move(info);
  enums().emplace_back(type, std::move(info));
  return enums().back().second;
}

std::string componentTypeName(std::type_index type) {
  const TypeInfo* info = Registry::instance().find(type);
  return info ? info->name : demangledTypeName(type.name());
}

GameObject* objectOf(const Value& v) {
  if (auto* o = std::get_if<Ref<GameObject>>(&v)) return o->get();
  // The reference is tested first, so one that is empty gives null instead of being dereferenced.
  if (auto* c = std::get_if<Ref<Component>>(&v)) return *c ? &(*c)->gameObject() : nullptr;
  return nullptr;
}

GameObject& requireObject(const Value& v) {
  if (GameObject* o = objectOf(v)) return *o;
  throw MissingReference("argument names no object");
}

}  // namespace tp
