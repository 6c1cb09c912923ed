// SPDX-License-Identifier: MIT
#pragma once
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/core/game_object.h"
#include "platform/reflect/enum_info.h"
#include "platform/reflect/value.h"

namespace tp {

/// How an operation's parameter type takes a Value. References (GameObject&,
/// Node&, a component&) throw MissingReference when the value names nothing;
/// Ref<...> parameters may be null.
template <class A, class = void>
struct ArgTraits;

// Nothing is converted: std::get throws std::bad_variant_access when the value holds another type,
// so an int 1 is not accepted as true.
template <>
struct ArgTraits<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static std::string typeName() { return "bool"; }
  static bool from(const Value& v) { return std::get<bool>(v); }
};

template <>
struct ArgTraits<int> {
  static constexpr ArgKind kind = ArgKind::Int;
  static std::string typeName() { return "int"; }
  static int from(const Value& v) { return std::get<int>(v); }
};

template <class F>
struct ArgTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static constexpr ArgKind kind = ArgKind::Float;
  static std::string typeName() { return "float"; }
  static F from(const Value& v) {
    // A whole number is accepted for a floating-point parameter, so an int 2 arrives as 2.0.
    // Anything but an int or a float throws std::bad_variant_access.
    if (auto* i = std::get_if<int>(&v)) return static_cast<F>(*i);
    return static_cast<F>(std::get<float>(v));
  }
};

template <>
struct ArgTraits<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
  static std::string typeName() { return "string"; }
  // The reference points into the Value, so it holds only while v lives and keeps its string.
  static const std::string& from(const Value& v) { return std::get<std::string>(v); }
};

// The Ref<> traits go through objectOf, whose null they pass on; the reference traits go through
// requireObject, since a reference has no null to return.
[[nodiscard]] GameObject* objectOf(const Value& v);
GameObject& requireObject(const Value& v);

template <>
struct ArgTraits<Ref<GameObject>> {
  static constexpr ArgKind kind = ArgKind::Object;
  static std::string typeName() { return "object"; }
  static Ref<GameObject> from(const Value& v) { return Ref<GameObject>(objectOf(v)); }
};

// Specialised on the bare type, so the reference has to be stripped from a GameObject& parameter
// before its traits are looked up.
template <>
struct ArgTraits<GameObject> {
  static constexpr ArgKind kind = ArgKind::Object;
  static std::string typeName() { return "object"; }
  static GameObject& from(const Value& v) { return requireObject(v); }
};

template <>
struct ArgTraits<Node> {
  static constexpr ArgKind kind = ArgKind::Node;
  static std::string typeName() { return "node"; }
  static Node& from(const Value& v) { return requireObject(v).node(); }
};

template <>
struct ArgTraits<Ref<Node>> {
  static constexpr ArgKind kind = ArgKind::Node;
  static std::string typeName() { return "node"; }
  static Ref<Node> from(const Value& v) {
    // The object may be null, so it is checked before its node is taken; null becomes an empty
    // Ref.
    GameObject* o = objectOf(v);
    return o ? Ref<Node>(&o->node()) : Ref<Node>();
  }
};

// A component reference that is itself a T wins, which matters when an object has several of that
// type. An empty reference or one of another type falls back to looking for a T on the object the
// value names.
template <class T>
[[nodiscard]] T* componentOf(const Value& v) {
  if (auto* c = std::get_if<Ref<Component>>(&v))
    if (T* t = dynamic_cast<T*>(c->get())) return t;
  GameObject* o = objectOf(v);
  return o ? o->getComponent<T>() : nullptr;
}

template <class T>
struct ArgTraits<T, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr ArgKind kind = ArgKind::Component;
  static std::string typeName() { return demangledTypeName(typeid(T).name()); }
  static T& from(const Value& v) {
    if (T* t = componentOf<T>(v)) return *t;
    throw MissingReference("argument has no " + typeName());
  }
};

// Uses the same lookup as the reference form, but finding nothing gives an empty Ref instead of an
// exception.
template <class T>
struct ArgTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr ArgKind kind = ArgKind::Component;
  static std::string typeName() { return demangledTypeName(typeid(T).name()); }
  static Ref<T> from(const Value& v) { return Ref<T>(componentOf<T>(v)); }
};

// Takes an enum as a number or as a member's name; a value that is neither throws
// std::bad_variant_access.
template <class E>
struct ArgTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr ArgKind kind = ArgKind::Enum;
  static std::string typeName() {
    const EnumInfo* info = findEnumInfo(typeid(E));
    return info ? info->name : demangledTypeName(typeid(E).name());
  }
  static E from(const Value& v) {
    const EnumInfo* info = findEnumInfo(typeid(E));
    if (auto* i = std::get_if<int>(&v)) {
      // Without registered info there is no member list to check against, so the number is cast as
      // it stands.
      if (info && !info->holds(*i))
        throw std::invalid_argument(std::to_string(*i) + " is not a member of " + typeName());
      return static_cast<E>(*i);
    }
    const std::string& name = std::get<std::string>(v);
    // Names need the registered info: without it the result is empty and ends in the same
    // exception as an unknown name.
    auto value = info ? info->valueOf(name) : std::nullopt;
    if (!value) throw std::invalid_argument("'" + name + "' is not a member of " + typeName());
    return static_cast<E>(*value);
  }
};

template <>
struct ArgTraits<glm::vec3> {
  static constexpr ArgKind kind = ArgKind::Vec3;
  static std::string typeName() { return "vec3"; }
  static glm::vec3 from(const Value& v) { return std::get<glm::vec3>(v); }
};

}  // namespace tp
