// SPDX-License-Identifier: MIT
#include "platform/reflect/event_list.h"

#include <climits>
#include <cstdint>
#include <stdexcept>

#include "platform/core/guard.h"
#include "platform/reflect/field_codec.h"
#include "platform/reflect/registry.h"
#include "platform/core/json_text.h"

namespace tp {

// Turns calls described in scene JSON into closures and runs them, followed by the run-time
// listeners. Reading a list only queues its entries as fix-ups; when those run, resolveCall finds
// the target, picks the argument's type from the operation's overloads and builds the closure that
// invoke() later runs. A Call keeps its JSON beside live references, so writing can repeat the
// entry while naming the objects those references hold at that moment.
void EventList::invoke(const Value& dynamicArg) {
  // Calls are scene data and only ever appended, so indexing up to the count
  // at the start is safe even if a call adds one.
  const size_t count = calls_.size();
  // Copied before the first call runs, so neither a call nor a listener can change the sequence
  // being iterated.
  auto listeners = listeners_;
  // The second test ends the loop if a call leaves the list shorter than count.
  for (size_t i = 0; i < count && i < calls_.size(); ++i) {
    auto fn = calls_[i].fn;  // a call may move the list's storage
    std::string label = calls_[i].label;
    GameObject* target = calls_[i].target.get();
    CallSite site{nullptr, nullptr, label};
    // The check for a missing target throws inside the guard, so it is handled like a failing
    // operation and the next call still runs.
    guarded(site, [&] {
      if (!target) throw MissingReference("the call's target object is missing");
      fn(dynamicArg);
    });
  }
  for (auto& [id, listener] : listeners) guarded({nullptr, nullptr, "event listener"}, [&listener = listener] { listener(); });
}

EventList::ListenerId EventList::addListener(std::function<void()> listener) {
  listeners_.emplace_back(nextId_, std::move(listener));
  // Removing a listener does not free its id: after 1 and 2, with 2 removed, the next listener
  // gets 3.
  return nextId_++;
}

void EventList::removeListener(ListenerId id) {
  std::erase_if(listeners_, [&](auto& l) { return l.first == id; });
}

void EventList::addCall(Component& target, std::string_view operation, Value arg) {
  Ref<Component> component(&target);
  std::string op(operation);
  Call call;
  // The wiring has no "target" key, and that absence is what makes Codec<EventList>::write leave
  // this call out.
  call.wiring = std::make_shared<const Json>(Json{{"op", op}});
  call.target = Ref<GameObject>(&target.gameObject());
  call.label = target.name() + "/" + target.typeName() + "." + op;
  // The value given to invoke() is ignored here; the call passes the arg captured when it was
  // added.
  call.fn = [component, op, arg](const Value&) { Registry::invoke(*component, op, arg); };
  calls_.push_back(std::move(call));
}

// The argument must already have the exact type, as nothing is converted: SetActive with the int 1
// throws, just as an unknown operation does.
void invokeObjectOperation(GameObject& object, std::string_view operation, const Value& arg) {
  if (operation == "SetActive" && std::holds_alternative<bool>(arg)) return object.setActive(std::get<bool>(arg));
  if (operation == "Destroy" && std::holds_alternative<std::monostate>(arg)) return GameObject::destroy(object);
  throw std::invalid_argument("objects have no operation '" + std::string(operation) + "' taking " +
                              argKindName(valueKind(arg)));
}

namespace {

/// The argument of a call as a Value, guided by the candidate overloads.
Value parseArg(const Json& wiring, const std::vector<ArgKind>& kinds, LoadContext& cx, const LoadLocation& at) {
  if (!wiring.contains("arg") || wiring["arg"].is_null()) return {};
  const Json& a = wiring["arg"];
  std::string forced = wiring.value("argType", "");
  // A given "argType" replaces the overloads' kinds: only the kind it names is then wanted.
  auto wants = [&](ArgKind k) {
    if (!forced.empty()) return forced == argKindName(k);
    for (ArgKind have : kinds)
      if (have == k) return true;
    return false;
  };
  if (a.is_boolean()) return a.get<bool>();
  // Unsigned values are compared as unsigned, because 18446744073709551615 read as signed would be
  // -1 and pass. The limit applies even where a float is wanted: 3000000000 is refused, while
  // 3000000000.0 is not an integer in JSON and goes on to the float case.
  if (a.is_number_integer() && (a.is_number_unsigned() ? a.get<std::uint64_t>() > INT_MAX
                                                        : a.get<std::int64_t>() < INT_MIN || a.get<std::int64_t>() > INT_MAX))
    LoadContext::failAt(at, "argument " + json::excerpt(a) + " is too large");
  // A whole number becomes a float only when a float is wanted and an int is not: 5 gives 5.0f for
  // a Float overload alone, but stays the int 5 for Int and Float together, or for neither.
  if (a.is_number_integer() && !wants(ArgKind::Float)) return a.get<int>();
  if (a.is_number_integer() && wants(ArgKind::Int)) return a.get<int>();
  if (a.is_number()) return a.get<float>();
  if (a.is_string()) return a.get<std::string>();
  // Arrays of another length fall through to the failure at the end.
  if (a.is_array() && a.size() == 3) {
    glm::vec3 v;
    Codec<glm::vec3>::read(a, v, cx);
    return v;
  }
  if (a.is_object()) {
    GameObject* o = cx.resolveObject(a, at);
    // With "component" the argument is that component of the object, otherwise the object itself.
    if (o && a.contains("component") && a["component"].is_string()) {
      Component* c = o->findComponent(a["component"].get<std::string>());
      if (!c) LoadContext::failAt(at, "object '" + o->name() + "' has no " + a["component"].get<std::string>());
      return Ref<Component>(c);
    }
    return Ref<GameObject>(o);
  }
  LoadContext::failAt(at, "unsupported argument " + json::excerpt(a));
}

// Runs as a fix-up, when the objects can be looked up. It throws before the caller adds anything,
// so an entry that does not resolve never reaches the list.
EventList::Call resolveCall(const std::shared_ptr<const Json>& held, LoadContext& cx, const LoadLocation& at) {
  const Json& wiring = *held;
  if (!wiring.is_object() || !wiring.contains("op") || !wiring["op"].is_string())
    LoadContext::failAt(at, "a call needs \"target\" and \"op\": " + json::excerpt(wiring));
  // Stands in for an absent "target", so that a missing key and an explicit null both resolve to
  // no object and end in the same message.
  static const Json none;
  const auto targetKey = wiring.find("target");
  GameObject* target = cx.resolveObject(targetKey != wiring.end() ? *targetKey : none, at);
  if (!target) LoadContext::failAt(at, "a call needs a target: " + json::excerpt(wiring));
  std::string op = wiring["op"].get<std::string>();
  bool dynamic = wiring.value("dynamic", false);
  EventList::Call call;
  call.wiring = held;
  call.target = Ref<GameObject>(target);
  if (!wiring.contains("component")) {
    Value arg = parseArg(wiring, {ArgKind::Bool}, cx, at);
    call.argTarget = Ref<GameObject>(objectOf(arg));
    call.label = target->name() + "/" + op;
    Ref<GameObject> obj(target);
    // With "dynamic" the value given to invoke() is passed and the stored arg is not used.
    call.fn = [obj, op, arg, dynamic](const Value& d) { invokeObjectOperation(*obj, op, dynamic ? d : arg); };
    if (op != "SetActive" && op != "Destroy") LoadContext::failAt(at, "objects have no operation '" + op + "'");
    return call;
  }
  std::string typeName = wiring["component"].get<std::string>();
  Component* component = target->findComponent(typeName);
  if (!component) LoadContext::failAt(at, "object '" + target->name() + "' has no component " + typeName);
  auto candidates = component->type()->findOperations(op);
  if (candidates.empty()) LoadContext::failAt(at, typeName + " has no operation '" + op + "'");
  // The kinds of all overloads are gathered first, because the argument's type has to be settled
  // before one overload can be matched to it.
  std::vector<ArgKind> kinds;
  for (auto* c : candidates) kinds.push_back(c->kind);
  Value arg = parseArg(wiring, kinds, cx, at);
  call.argTarget = Ref<GameObject>(objectOf(arg));
  // A dynamic call gets its argument only at invoke(), so there is nothing to match against the
  // overloads yet.
  if (!dynamic && !component->type()->findOperation(op, arg))
    LoadContext::failAt(at, typeName + "." + op + " takes no " + argKindName(valueKind(arg)) + " argument");
  call.label = target->name() + "/" + typeName + "." + op;
  Ref<Component> ref(component);
  call.fn = [ref, op, arg, dynamic](const Value& d) { Registry::invoke(*ref, op, dynamic ? d : arg); };
  return call;
}

}  // namespace

void Codec<EventList>::read(const Json& j, EventList& list, LoadContext& cx) {
  if (j.is_null()) return;
  if (!j.is_array()) cx.fail("an event list is an array of calls, got " + json::excerpt(j));
  // Replaces the whole list, so run-time listeners go too and ids start again at 1. A null in the
  // JSON returns earlier and leaves the list as it was.
  list = EventList();
  // Each entry is its own fix-up, so in a lenient load a bad one is skipped alone and the others
  // keep their order. The fix-up refers to the list by address, so the list must not move before
  // it has run.
  for (const Json& wiring : j)
    cx.defer([&list, held = std::make_shared<const Json>(wiring), &cx](const LoadLocation& at) {
      list.addCall(resolveCall(held, cx, at));
    });
}

Json Codec<EventList>::write(const EventList& list, SaveContext& sx) {
  Json out = Json::array();
  for (auto& call : list.calls()) {
    if (!call.wiring || !call.wiring->contains("target")) continue;  // calls added in code are not scene data
    Json wiring = *call.wiring;
    // The reference is written anew from the live target, since the id or path in the old JSON
    // belongs to the scene it was read from.
    wiring["target"] = sx.refJson(call.target.get());
    // Only a reference given as an object is rewritten; bools, numbers, strings and arrays go out
    // as they were read.
    if (wiring.contains("arg") && wiring["arg"].is_object()) {
      Json arg = sx.refJson(call.argTarget.get());
      // refJson names just the object, so the component's name is carried over. For a missing
      // object it gives null, which takes no such key.
      if (arg.is_object() && wiring["arg"].contains("component")) arg["component"] = wiring["arg"]["component"];
      wiring["arg"] = arg;
    }
    out.push_back(wiring);
  }
  return out;
}

}  // namespace tp
