// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/sequence.h"
#include "platform/reflect/arg_traits.h"
#include "platform/reflect/binder_fwd.h"
#include "platform/reflect/field_codec.h"
#include "platform/reflect/value.h"

namespace tp {

using SequenceFactory = std::function<Sequence(Component&)>;

/// A public operation callable by name with at most one argument.
struct Operation {
  std::string name;
  ArgKind kind = ArgKind::None;
  std::string argType;  // for messages: "float", "Cutscene", "Node"...
  std::function<void(Component&, const Value&)> call;
};

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const Json&, LoadContext&)> read;
  std::function<Json(const Component&, SaveContext&)> write;
  /// From an original to its clone: what write then read would give.
  std::function<void(const Component& from, Component& to, CloneContext&)> copy;
};

/// Everything the engine knows about a component type.
struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<Operation> operations;
  std::vector<std::pair<std::string, SequenceFactory>> sequences;

  [[nodiscard]] const FieldInfo* findField(std::string_view name) const;
  [[nodiscard]] std::vector<const Operation*> findOperations(std::string_view name) const;
  /// The overload of `name` for an argument of `kind` (exact kind first,
  /// then any that accepts it); null if none.
  [[nodiscard]] const Operation* findOperation(std::string_view name, const Value& arg) const;
  [[nodiscard]] const SequenceFactory* findSequence(std::string_view name) const;
};

/// All registered component types, by name and by C++ type.
class Registry {
 public:
  static Registry& instance();
  [[nodiscard]] const TypeInfo* find(std::string_view name) const;
  [[nodiscard]] const TypeInfo* find(std::type_index type) const;
  TypeInfo& add(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> create);

  /// Calls the operation `operation` of `target` with `arg`, picking the
  /// overload by the argument; throws std::invalid_argument when the type
  /// has no such operation for that argument.
  static void invoke(Component& target, std::string_view operation, const Value& arg);

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  // Looked up on every addComponent and scene component: a hash, not a walk.
  std::unordered_map<std::string_view, const TypeInfo*> byName_;
  std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

/// Scene files use "type" and "enabled" for every component, so no field may
/// take those names, nor one bound twice; throws std::logic_error at start-up.
void checkBindableFieldName(const TypeInfo& info, const std::string& name);

/// Reads a field in place; a field that fails keeps the value it had, so a
/// skipped field is never left half read.
template <class F>
void readField(const Json& j, F& field, LoadContext& cx) {
  F before = field;
  try {
    Codec<F>::read(j, field, cx);
  } catch (...) {
    field = std::move(before);
    throw;
  }
}

/// Copies a field from an original to its clone: directly where the codec
/// can, else through the codec's own write and read.
template <class F>
void copyField(const F& from, F& to, CloneContext& cx) {
  if constexpr (CopiesDirectly<F>) {
    Codec<F>::copy(from, to, cx);
  } else {
    cx.viaJson([&](SaveContext& sx) { return Codec<F>::write(from, sx); },
               [&](const Json& j, LoadContext& lx) { readField(j, to, lx); });
  }
}

/// Binds one component type's fields, operations and named sequences; used
/// in the type's static bind function:
///
///   static void bind(Binder<Door>& b) {
///     b.field("speed", &Door::speed).op("Open", &Door::Open).sequence("swing", &Door::swing);
///   }
/// Member pointers of base classes are accepted, so a base can offer a
/// templated bind that derived types call first.
template <class T>
class Binder {
 public:
  explicit Binder(TypeInfo& info) : info_(info) {}

  template <class C, class F>
  Binder& field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    checkFieldName(name);
    info_.fields.push_back(
        {std::move(name),
         [member](Component& c, const Json& j, LoadContext& cx) { readField(j, static_cast<T&>(c).*member, cx); },
         [member](const Component& c, SaveContext& sx) { return Codec<F>::write(static_cast<const T&>(c).*member, sx); },
         [member](const Component& from, Component& to, CloneContext& cx) {
           copyField(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, cx);
         }});
    return *this;
  }

  /// A field read and written through accessors.
  template <class F, class G, class S>
  Binder& property(std::string name, G getter, S setter) {
    checkFieldName(name);
    info_.fields.push_back({std::move(name),
                            [setter](Component& c, const Json& j, LoadContext& cx) {
                              F value{};
                              Codec<F>::read(j, value, cx);
                              std::invoke(setter, static_cast<T&>(c), value);
                            },
                            [getter](const Component& c, SaveContext& sx) {
                              return Codec<F>::write(std::invoke(getter, static_cast<const T&>(c)), sx);
                            },
                            [getter, setter](const Component& from, Component& to, CloneContext& cx) {
                              copyProperty<F>(getter, setter, static_cast<const T&>(from), static_cast<T&>(to), cx);
                            }});
    return *this;
  }

  template <class C, class... A>
  Binder& op(std::string name, void (C::*method)(A...)) {
    static_assert(std::is_base_of_v<C, T>);
    static_assert(sizeof...(A) <= 1, "operations take at most one argument");
    Operation op;
    op.name = std::move(name);
    if constexpr (sizeof...(A) == 1) {
      using Arg = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
      op.kind = ArgTraits<Arg>::kind;
      op.argType = ArgTraits<Arg>::typeName();
      op.call = [method](Component& c, const Value& v) {
        (static_cast<T&>(c).*method)(ArgTraits<Arg>::from(v));
      };
    } else {
      op.call = [method](Component& c, const Value&) { (static_cast<T&>(c).*method)(); };
    }
    info_.operations.push_back(std::move(op));
    return *this;
  }

  /// An operation with a fixed overload: b.op<float>("Wait", &X::Wait).
  template <class A, class C>
  Binder& op(std::string name, void (C::*method)(A)) {
    return op<C, A>(std::move(name), method);
  }

  template <class C>
  Binder& sequence(std::string name, Sequence (C::*method)()) {
    static_assert(std::is_base_of_v<C, T>);
    info_.sequences.emplace_back(std::move(name),
                                 [method](Component& c) { return (static_cast<T&>(c).*method)(); });
    return *this;
  }

  /// Names the members of an enumeration used by this type's fields or operations.
  template <class E>
  Binder& enumeration(std::string name, std::vector<std::pair<std::string, E>> members) {
    return addEnumeration(std::move(name), members, false);
  }
  /// Names the bits of a flag set; any combination of them is a value.
  template <class E>
  Binder& flagEnumeration(std::string name, std::vector<std::pair<std::string, E>> members) {
    return addEnumeration(std::move(name), members, true);
  }

  TypeInfo& info() { return info_; }

 private:
  void checkFieldName(const std::string& name) const { checkBindableFieldName(info_, name); }
  template <class F, class G, class S>
  static void copyProperty(const G& getter, const S& setter, const T& from, T& to, CloneContext& cx) {
    if constexpr (CopiesDirectly<F>) {
      F value{};
      {
        CloneContext::Immediate now(cx);  // the value is a local, handed over below
        Codec<F>::copy(std::invoke(getter, from), value, cx);
      }
      std::invoke(setter, to, value);
    } else {
      cx.viaJson([&](SaveContext& sx) { return Codec<F>::write(std::invoke(getter, from), sx); },
                 [&](const Json& j, LoadContext& lx) {
                   F value{};
                   Codec<F>::read(j, value, lx);
                   std::invoke(setter, to, value);
                 });
    }
  }
  template <class E>
  Binder& addEnumeration(std::string name, const std::vector<std::pair<std::string, E>>& members, bool flags) {
    EnumInfo info{std::move(name), {}, flags};
    for (auto& [n, v] : members) info.members.emplace_back(n, static_cast<int>(v));
    addEnumInfo(typeid(E), std::move(info));
    return *this;
  }
  TypeInfo& info_;
};

void addBuiltinOperations(TypeInfo& info);

/// Registers T under `name`, running T::bind. Use TP_REGISTER_COMPONENT.
template <class T>
bool registerComponent(const char* name) {
  TypeInfo& info = Registry::instance().add(name, typeid(T), [] {
    auto component = std::make_unique<T>();
    component->template setCallbacksOf<T>();
    return component;
  });
  Binder<T> binder(info);
  T::bind(binder);
  addBuiltinOperations(info);
  return true;
}

}  // namespace tp

/// Registers a component type at start-up; place it in the type's .cpp file,
/// in the namespace of the type.
#define TP_REGISTER_COMPONENT(Type) \
  [[maybe_unused]] static const bool tp_registered_##Type = ::tp::registerComponent<Type>(#Type)
