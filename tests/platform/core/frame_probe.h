// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/input/pointer_event.h"
#include "platform/reflect/registry.h"

namespace tp::test {

/// Records every callback the engine gives it as "frame Name.callback", with
/// the other collider for trigger callbacks: the frame's order made visible.
class FrameProbe : public Component {
 public:
  // One list for all probes, so the order between different objects shows too. It is built on
  // first use and lives as long as the program, so lines from an earlier test stay until someone
  // clears them.
  static std::vector<std::string>& trace() {
    static std::vector<std::string> lines;
    return lines;
  }
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void fixedUpdate() override { note("fixedUpdate"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("lateUpdate"); }
  void onTriggerEnter(Collider& other) override { note("onTriggerEnter", other); }
  void onTriggerStay(Collider& other) override { note("onTriggerStay", other); }
  void onTriggerExit(Collider& other) override { note("onTriggerExit", other); }
  void onPointerDown(const PointerEvent&) override { note("onPointerDown"); }
  void onPointerDrag(const PointerEvent&) override { note("onPointerDrag"); }
  void onPointerUp(const PointerEvent&) override { note("onPointerUp"); }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }
  // Binds no fields: the probe has nothing for a scene to set.
  static void bind(Binder<FrameProbe>&) {}

 private:
  // In frame 3 an object named Box gives "3 Box.update". The name is read at the time of the call,
  // so a renamed object appears under its new name from then on.
  void note(const std::string& what) {
    trace().push_back(std::to_string(Time::frameCount()) + " " + gameObject().name() + "." + what);
  }
  // Puts the other object's name in brackets and hands the single string to the overload above, as
  // in "3 Box.onTriggerEnter(Wall)".
  void note(const std::string& what, Collider& other) { note(what + "(" + other.gameObject().name() + ")"); }
};

}  // namespace tp::test
