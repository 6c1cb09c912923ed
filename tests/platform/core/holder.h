// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "platform/reflect/event_list.h"
#include "platform/reflect/registry.h"
#include "probe.h"

namespace tp::test {

// Gives the tests one component on which fields and operations can be reached by name. bind ties
// the names to the members: scene data fills the fields, and calls by name land in the operations,
// which append their argument as text to a list that tests compare. Fire also runs the component's
// own event list, and Break throws without recording anything.
enum class Mode { Calm = 0, Alert = 1, Chase = 5 };

/// A component with one field of each kind the loader handles, and
/// overloaded operations that record what reached them.
class Holder : public Component {
 public:
  int count = 0;
  float speed = 1.5f;
  bool flag = false;
  std::string text;
  glm::vec3 offset{0};
  Mode mode = Mode::Calm;
  Ref<GameObject> target;
  Ref<Node> spot;
  Ref<Probe> probe;
  std::vector<Ref<GameObject>> list;
  EventList onFire;

  std::vector<std::string> calls;
  // Recorded before the list runs, so "Fire" stands ahead of whatever the wired calls add to this
  // same holder.
  void Fire() { calls.push_back("Fire"); onFire.invoke(); }
  void Set(int v) { calls.push_back("int " + std::to_string(v)); }
  void Set(float v) { calls.push_back("float " + std::to_string(v)); }
  void Set(std::string v) { calls.push_back("string " + v); }
  void SetMode(Mode m) { calls.push_back("mode " + std::to_string(static_cast<int>(m))); }
  void Take(GameObject& o) { calls.push_back("object " + o.name()); }
  void Place(Node& n) { calls.push_back("node " + n.gameObject().name()); }
  void Poke(Holder& h) { calls.push_back("holder " + h.name()); }
  // Stands for an operation that fails; the guard's log line is expected to carry this text.
  void Break() { throw std::out_of_range("index 3 is outside the list"); }

  static void bind(Binder<Holder>& b) {
    // Chase is 5 although it is third, so a mix-up of value and position shows, and numbers such
    // as 3 belong to no member.
    b.enumeration<Mode>("Mode", {{"Calm", Mode::Calm}, {"Alert", Mode::Alert}, {"Chase", Mode::Chase}});
    b.field("count", &Holder::count)
        .field("speed", &Holder::speed)
        .field("flag", &Holder::flag)
        .field("text", &Holder::text)
        .field("offset", &Holder::offset)
        .field("mode", &Holder::mode)
        .field("target", &Holder::target)
        .field("spot", &Holder::spot)
        .field("probe", &Holder::probe)
        .field("list", &Holder::list)
        .field("onFire", &Holder::onFire);
    // Set has three overloads under one name. The explicit template argument says which one each
    // line binds, since &Holder::Set alone is ambiguous.
    b.op("Fire", &Holder::Fire)
        .op<int>("Set", &Holder::Set)
        .op<float>("Set", &Holder::Set)
        .op<std::string>("Set", &Holder::Set)
        .op("SetMode", &Holder::SetMode)
        .op("Take", &Holder::Take)
        .op("Place", &Holder::Place)
        .op("Poke", &Holder::Poke)
        .op("Break", &Holder::Break);
  }
};

}  // namespace tp::test
