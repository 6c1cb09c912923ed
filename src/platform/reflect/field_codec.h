// SPDX-License-Identifier: MIT
#pragma once
#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"
#include "platform/reflect/clone_context.h"
#include "platform/reflect/codec_fwd.h"
#include "platform/reflect/enum_info.h"
#include "platform/reflect/load_context.h"
#include "platform/core/json_text.h"

namespace tp {

// The built-in codecs (Codec is declared in codec_fwd.h). Specialise Codec<T>
// for a new field type: static void read(const Json&, T&, LoadContext&) and
// static Json write(const T&, SaveContext&), and, where a plain copy is what
// writing and reading back gives, static void copy(const T&, T&, CloneContext&)
// to clone it without JSON. Only .cpp files include this.

/// Whether clones copy a T directly (else through its write and read).
template <class T>
concept CopiesDirectly = requires(const T& from, T& to, CloneContext& cx) { Codec<T>::copy(from, to, cx); };

/// A value as a clone copies it.
template <class T>
struct PlainCopy {
  // Bypasses the clone context, so it suits only types that hold no reference to an object or
  // component; such a reference would go on pointing at the original.
  static void copy(const T& from, T& to, CloneContext&) { to = from; }
};

template <>
struct Codec<bool> : PlainCopy<bool> {
  static void read(const Json& j, bool& v, LoadContext& cx) {
    // Numbers are not converted: 0 and 1 are refused here.
    if (!j.is_boolean()) cx.fail("expected true or false, got " + json::excerpt(j));
    v = j.get<bool>();
  }
  static Json write(const bool& v, SaveContext&) { return v; }
};

// Covers the integer and floating-point types. Only integers are checked for range; a
// floating-point field takes any JSON number, whole or not.
template <class T>
struct Codec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> : PlainCopy<T> {
  static void read(const Json& j, T& v, LoadContext& cx) {
    if (!j.is_number()) cx.fail("expected a number, got " + json::excerpt(j));
    if constexpr (std::is_integral_v<T>) {
      // A number written as 2.0 is a float in JSON terms, so an integer field refuses it even
      // though its value is whole.
      if (!j.is_number_integer()) cx.fail("expected a whole number, got " + json::excerpt(j));
      // Parsed non-negative integers are held as unsigned and negative ones as signed, so each is
      // compared in its own type. For an unsigned 8-bit field, 300 fails against 255 and -1 fails
      // against 0. If T's maximum is above INT64_MAX, casting it to signed would make it negative,
      // so the upper test is left out; no signed value can exceed it anyway.
      bool fits = j.is_number_unsigned()
                      ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                      : j.get<std::int64_t>() >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                            (std::numeric_limits<T>::max() > INT64_MAX ||
                             j.get<std::int64_t>() <= static_cast<std::int64_t>(std::numeric_limits<T>::max()));
      if (!fits) cx.fail(json::excerpt(j) + " is too large for this field");
    }
    // get<T>() narrows without a check, so it has to come after the range test.
    v = j.get<T>();
  }
  static Json write(const T& v, SaveContext&) { return v; }
};

template <>
struct Codec<std::string> : PlainCopy<std::string> {
  static void read(const Json& j, std::string& v, LoadContext& cx) {
    // Checked before get(), whose own type error would not name the file, object and field as
    // cx.fail does.
    if (!j.is_string()) cx.fail("expected a string, got " + json::excerpt(j));
    v = j.get<std::string>();
  }
  static Json write(const std::string& v, SaveContext&) { return v; }
};

template <glm::length_t N>
struct Codec<glm::vec<N, float, glm::defaultp>> : PlainCopy<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static void read(const Json& j, V& v, LoadContext& cx) {
    if (!j.is_array() || j.size() != N) cx.fail("expected an array of " + std::to_string(N) + " numbers, got " + json::excerpt(j));
    for (glm::length_t i = 0; i < N; ++i) {
      // Components before the bad one are already stored: [1, 2, "x"] sets the first two of v and
      // then throws.
      if (!j[i].is_number()) cx.fail("expected numbers, got " + json::excerpt(j));
      v[i] = j[i].get<float>();
    }
  }
  static Json write(const V& v, SaveContext&) {
    Json out = Json::array();
    for (glm::length_t i = 0; i < N; ++i) out.push_back(v[i]);
    return out;
  }
};

/// Rotations: three numbers are Euler degrees, four a quaternion (x, y, z, w).
template <>
struct Codec<glm::quat> : PlainCopy<glm::quat> {
  static void read(const Json& j, glm::quat& q, LoadContext& cx);
  // The form is four numbers even if the rotation was read from Euler degrees, so reading it back
  // needs no angle conversion.
  static Json write(const glm::quat& q, SaveContext&) { return Json::array({q.x, q.y, q.z, q.w}); }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCopy<E> {
  static void read(const Json& j, E& v, LoadContext& cx) {
    // Null for an enumeration that was not registered. Its fields then take any number that fits
    // an int, and no names.
    const EnumInfo* info = findEnumInfo(typeid(E));
    if (j.is_number_integer()) {
      // The range test has to come before get<int>(): 4294967297 would narrow to 1 and could pass
      // as a member.
      const bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= INT_MAX
                                               : j.get<std::int64_t>() >= INT_MIN && j.get<std::int64_t>() <= INT_MAX;
      if (!fits || (info && !info->holds(j.get<int>())))
        cx.fail(json::excerpt(j) + " is not a member of " + (info ? info->name : std::string("the enumeration")));
      v = static_cast<E>(j.get<int>());
    } else if (j.is_string() && info) {
      auto value = info->valueOf(j.get<std::string>());
      if (!value) cx.fail("'" + j.get<std::string>() + "' is not a member of " + info->name);
      v = static_cast<E>(*value);
    } else {
      cx.fail("expected an enumeration member, got " + json::excerpt(j));
    }
  }
  // Written as a number, which can be read back whether or not the enumeration has registered
  // names.
  static Json write(const E& v, SaveContext&) { return static_cast<int>(v); }
};

/// Object references: see LoadContext::resolveObject for the forms.
template <>
struct Codec<Ref<GameObject>> {
  static void read(const Json& j, Ref<GameObject>& v, LoadContext& cx) {
    // The target may not have been loaded yet, so the lookup waits for the fix-ups. The JSON is
    // captured by copy, but v by reference, so the field must stay at its address until they run.
    cx.defer([&v, j, &cx](const LoadLocation& at) { v = Ref<GameObject>(cx.resolveObject(j, at)); });
  }
  static Json write(const Ref<GameObject>& v, SaveContext& sx) { return sx.refJson(v.get()); }
  static void copy(const Ref<GameObject>& from, Ref<GameObject>& to, CloneContext& cx) {
    GameObject* o = from.get();
    // Set at once, unlike a reference to a component: the clone's objects are all recorded before
    // any field is copied.
    to = o ? Ref<GameObject>(cx.objectFor(o)) : Ref<GameObject>();
  }
};

template <>
struct Codec<Ref<Node>> {
  static void read(const Json& j, Ref<Node>& v, LoadContext& cx) {
    cx.defer([&v, j, &cx](const LoadLocation& at) {
      // JSON refers to a node through its object, so the accepted forms are those of an object
      // reference.
      GameObject* o = cx.resolveObject(j, at);
      v = o ? Ref<Node>(&o->node()) : Ref<Node>();
    });
  }
  static Json write(const Ref<Node>& v, SaveContext& sx) { return sx.refJson(v ? &v->gameObject() : nullptr); }
  static void copy(const Ref<Node>& from, Ref<Node>& to, CloneContext& cx) {
    Node* n = from.get();
    to = n ? Ref<Node>(&cx.objectFor(&n->gameObject())->node()) : Ref<Node>();
  }
};

/// The component of type T (or a subclass) on the referenced object; the
/// ref may narrow it with "component": "TypeName".
[[nodiscard]] Component* findComponentOf(GameObject& o, const Json& ref, const std::function<Component*(GameObject&)>& byType);

template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void read(const Json& j, Ref<T>& v, LoadContext& cx) {
    cx.defer([&v, j, &cx](const LoadLocation& at) {
      GameObject* o = cx.resolveObject(j, at);
      if (!o) { v.reset(); return; }
      Component* c = findComponentOf(*o, j, [](GameObject& g) -> Component* { return g.getComponent<T>(); });
      // A component picked by name in the JSON can be of another type. The cast then gives null,
      // and so does finding no component at all, so one check covers both.
      T* t = dynamic_cast<T*>(c);
      if (!t) LoadContext::failAt(at, "object '" + o->name() + "' has no " + componentTypeName(typeid(T)));
      v = Ref<T>(t);
    });
  }
  static Json write(const Ref<T>& v, SaveContext& sx) {
    if (!v) return nullptr;
    Json out = sx.refJson(&v->gameObject());
    // Without the type name, reading back would take whatever getComponent<T>() finds, which may
    // be a different component when the object has several that are a T.
    if (out.is_object()) out["component"] = v->typeName();
    return out;
  }
  // The context may keep the address of `to` until finish(), because the component's copy might
  // not exist yet.
  static void copy(const Ref<T>& from, Ref<T>& to, CloneContext& cx) { cx.assignComponent(to, from.get()); }
};

template <class T>
struct Codec<std::vector<T>> {
  static void read(const Json& j, std::vector<T>& v, LoadContext& cx) {
    if (!j.is_array()) cx.fail("expected an array, got " + json::excerpt(j));
    // Clearing first makes every element a fresh default, so nothing of the old contents shows
    // through where an element's read leaves a part unset.
    v.clear();
    v.resize(j.size());  // element addresses stay put for deferred references
    for (size_t i = 0; i < j.size(); ++i) {
      std::string field = cx.where.field;
      // Errors then name the element, as in "points[2]" or, for nested vectors, "grid[1][0]".
      // Deferred fix-ups keep this name too, since defer() copies the location. If an element
      // throws, the line that restores the field is passed over, and in a lenient load skipped()
      // puts the location back.
      cx.where.field = field + "[" + std::to_string(i) + "]";
      Codec<T>::read(j[i], v[i], cx);
      cx.where.field = field;
    }
  }
  static Json write(const std::vector<T>& v, SaveContext& sx) {
    Json out = Json::array();
    for (const auto& x : v) out.push_back(Codec<T>::write(x, sx));
    return out;
  }
  // Exists only if the element type copies directly. Otherwise CopiesDirectly is false for the
  // vector as well, and the whole of it is cloned through JSON.
  static void copy(const std::vector<T>& from, std::vector<T>& to, CloneContext& cx)
    requires CopiesDirectly<T>
  {
    to.clear();
    to.resize(from.size());  // element addresses stay put for references set at the end
    for (std::size_t i = 0; i < from.size(); ++i) Codec<T>::copy(from[i], to[i], cx);
  }
};

}  // namespace tp
