// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_2d.h"

namespace tp::test {

/// Records the trigger callbacks it receives as "Self.enter(Other)".
class ContactRecorder : public Component {
 public:
  static std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
  }
  std::function<void(Collider&)> onEnter;  // an extra action on enter

  void onTriggerEnter(Collider& other) override {
    note("enter", other.gameObject());
    if (onEnter) onEnter(other);
  }
  void onTriggerStay(Collider& other) override { note("stay", other.gameObject()); }
  void onTriggerExit(Collider& other) override { note("exit", other.gameObject()); }
  void onTriggerEnter2D(Collider2D& other) override { note("enter2D", other.gameObject()); }
  void onTriggerStay2D(Collider2D& other) override { note("stay2D", other.gameObject()); }
  void onTriggerExit2D(Collider2D& other) override { note("exit2D", other.gameObject()); }

 private:
  void note(const char* what, const GameObject& other) {
    journal().push_back(gameObject().name() + "." + what + "(" + other.name() + ")");
  }
};

/// Runs fixed steps one at a time (frames of exactly one step) and returns
/// the journal lines written during them.
inline std::vector<std::string> steps(Engine& engine, int count = 1) {
  ContactRecorder::journal().clear();
  for (int i = 0; i < count; ++i) engine.step(engine.clock().fixedDeltaTime);
  return ContactRecorder::journal();
}

using Lines = std::vector<std::string>;

}  // namespace tp::test
