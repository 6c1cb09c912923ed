// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/reflect/codec_fwd.h"
#include "platform/reflect/value.h"

namespace tp {

/// An editor-wired list of calls plus listeners added at run time.
/// Invoking runs the persistent calls in order, then the listeners in order,
/// each inside the callback guard (one failing call does not stop the rest).
/// Listeners added or removed during an invoke take effect from the next one.
///
/// Scene JSON: an array of calls
///   {"target": <reference>, "component": "Type", "op": "Name", "arg": <value>}
/// "component" is omitted for the object's own operations ("SetActive").
/// "arg" is a bool, number, string, enumeration member name or a reference
/// object ({"id": ...}); "argType" ("int", "float", "enum", ...) picks an
/// overload explicitly; "dynamic": true passes the value given to invoke().
class EventList {
 public:
  struct Call {
    std::shared_ptr<const Json> wiring;  // as written in the scene, for cloning
    Ref<GameObject> target;
    Ref<GameObject> argTarget;  // an object argument, for cloning
    std::string label;        // "Object/Type.Op" for errors
    std::function<void(const Value&)> fn;
  };
  using ListenerId = int;

  void invoke() { invoke(Value{}); }
  void invoke(const Value& dynamicArg);

  ListenerId addListener(std::function<void()> listener);
  void removeListener(ListenerId id);
  /// Removes the run-time listeners; the persistent calls stay.
  void removeAllListeners() { listeners_.clear(); }

  void addCall(Call call) { calls_.push_back(std::move(call)); }
  /// Adds a persistent call of a registered operation in code.
  void addCall(Component& target, std::string_view operation, Value arg = {});
  const std::vector<Call>& calls() const { return calls_; }
  size_t listenerCount() const { return listeners_.size(); }
  bool empty() const { return calls_.empty() && listeners_.empty(); }

 private:
  std::vector<Call> calls_;
  std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
  ListenerId nextId_ = 1;
};

/// The operations every scene object offers to event lists.
void invokeObjectOperation(GameObject& object, std::string_view operation, const Value& arg);

template <>
struct Codec<EventList> {
  static void read(const Json& j, EventList& list, LoadContext& cx);
  static Json write(const EventList& list, SaveContext& sx);
};

}  // namespace tp
