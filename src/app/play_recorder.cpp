// SPDX-License-Identifier: MIT
#include "app/play_recorder.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "app/sim_script.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"

namespace tp::app {

using Json = nlohmann::json;

// Sends the input fed to the engine through feed(), which turns it into events stamped with a
// frame by add(); keep() adds scripted events that bypass the input, and step() one time step per
// frame. script() joins events, steps and screen size. The observer holds this object's address,
// so the object must stay in place and the destructor must clear the observer.
PlayRecorder::PlayRecorder() {
  Input::setFeedObserver([this](const InputFeed& f) { feed(f); });
}

PlayRecorder::~PlayRecorder() { Input::setFeedObserver({}); }

Json& PlayRecorder::add(Json event) {
  // Input fed now shows in the next frame, as a script event of that frame does.
  const long long frame = Engine::exists() ? Engine::current().clock().frameCount + 1 : 1;
  Json timed = {{"frame", frame}};
  // update() overwrites keys already there, so a "frame" inside the event would replace the stamp;
  // keep() erases it for that reason.
  timed.update(event);
  events_.push_back(std::move(timed));
  return events_.back();
}

void PlayRecorder::feed(const InputFeed& f) {
  switch (f.kind) {
    case InputFeed::Kind::Pointer:
      if (pointer_ == f.position) return;  // the window feeds the pointer every frame
      pointer_ = f.position;
      add({{"pointer", "move"}, {"x", f.position.x}, {"y", f.position.y}});
      return;
    case InputFeed::Kind::Press:
    case InputFeed::Kind::Release: {
      // Presses and releases of buttons other than 0 are left out of the recording.
      if (f.button != 0) return;
      // Uses the last pointer position recorded, so the press lands where the replayed pointer is;
      // before the first pointer feed, the current mouse position stands in.
      const glm::vec2 at = pointer_.value_or(glm::vec2(Input::mousePosition()));
      add({{"pointer", f.kind == InputFeed::Kind::Press ? "down" : "up"}, {"x", at.x}, {"y", at.y}});
      return;
    }
    case InputFeed::Kind::Key: add({{"key", f.name}, {"down", f.down}}); return;
    case InputFeed::Kind::TouchDown:
    case InputFeed::Kind::TouchMove:
    case InputFeed::Kind::TouchUp: {
      const char* what = f.kind == InputFeed::Kind::TouchDown ? "down" : f.kind == InputFeed::Kind::TouchMove ? "move" : "up";
      add({{"touch", what}, {"finger", f.finger}, {"x", f.position.x}, {"y", f.position.y}});
      return;
    }
    case InputFeed::Kind::Look: add({{"look", {f.position.x, f.position.y}}}); return;
    case InputFeed::Kind::Axis:
    case InputFeed::Kind::ClearAxis: {
      std::optional<float> value;
      if (f.kind == InputFeed::Kind::Axis) value = f.value;
      // A name seen for the first time starts as cleared, so clearing an unset axis adds nothing.
      // Feeding 1, 1 and then a clear gives two events, 1 and null.
      auto [it, fresh] = axes_.try_emplace(f.name, std::nullopt);
      if (it->second == value) return;  // the window feeds its axes every frame
      it->second = value;
      add({{"axis", f.name}, {"value", value ? Json(*value) : Json(nullptr)}});
      return;
    }
  }
}

void PlayRecorder::keep(const SimEvent& e) {
  Json event = e.source;
  event.erase("at");
  // The script's own timing goes, and add() stamps the frame the event was really applied in.
  event.erase("frame");
  add(std::move(event));
}

void PlayRecorder::step(double dt) {
  // Taken once, at the first step; a later change of size is not recorded.
  if (!screen_) screen_ = Camera::screenSize();
  steps_.push_back(dt);
}

Json PlayRecorder::script() const {
  Json out = {{"events", events_}, {"steps", steps_}};
  if (screen_) out["screen"] = {screen_->x, screen_->y};
  return out;
}

bool PlayRecorder::save(const std::filesystem::path& file, std::string& why) const {
  // Cleared so that an error left by an earlier call is not reported as the reason.
  errno = 0;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out << script().dump(1) << '\n';
  // Buffered text may fail to reach the file as late as this flush, so the stream is tested after
  // it.
  out.flush();
  if (out) return true;
  why = errno ? std::strerror(errno) : "the write failed";
  return false;
}

}  // namespace tp::app
