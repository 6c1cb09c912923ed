// SPDX-License-Identifier: MIT
#include "platform/input/input.h"

#include "platform/input/input_system.h"

namespace tp {

// Forwards static calls to the InputState of the running InputSystem, fetched anew on each call.
// Reads return latched values, so they hold still between input steps. Feeding calls tell the
// shared observer first and then change the state, which shows the new value from the next latch
// on.
InputState& Input::state() { return InputSystem::get().state(); }

glm::vec3 Input::mousePosition() { return glm::vec3(state().pointerPosition(), 0.0f); }
glm::vec2 Input::pointerDelta() { return state().pointerDelta(); }
bool Input::getMouseButtonDown(int button) { return state().buttonDown(button); }
bool Input::getMouseButton(int button) { return state().button(button); }
bool Input::getMouseButtonUp(int button) { return state().buttonUp(button); }
bool Input::getKeyDown(std::string_view key) { return state().keyDown(key); }
bool Input::getKey(std::string_view key) { return state().key(key); }
bool Input::getKeyUp(std::string_view key) { return state().keyUp(key); }
bool Input::anyKey() { return state().anyKey(); }

float Input::getAxis(std::string_view name) {
  // The optional tells a known axis resting at 0 from a name that no axis has; only the second
  // case is reported.
  if (auto v = state().axis(name)) return *v;
  InputSystem::get().reportUnknownAxis(name);
  return 0;
}

float Input::getAxisRaw(std::string_view name) {
  if (auto v = state().axisRaw(name)) return *v;
  InputSystem::get().reportUnknownAxis(name);
  return 0;
}

int Input::touchCount() {
  const InputState& s = state();
  if (!s.touches().empty()) return static_cast<int>(s.touches().size());
  // The release frame still counts as one touch, so getTouch(0) can deliver Ended. This also
  // covers a click that began and ended between two frames, which is up but not held.
  return s.button(0) || s.buttonUp(0) ? 1 : 0;
}

Touch Input::getTouch(int index) {
  const InputState& s = state();
  if (!s.touches().empty()) {
    // An index out of range gives a default Touch, whose phase is Began, so callers have to go by
    // touchCount() and not by the phase.
    if (index < 0 || index >= static_cast<int>(s.touches().size())) return {};
    return s.touches()[static_cast<size_t>(index)];
  }
  Touch t;
  if (index != 0) return t;
  t.position = s.pointerPosition();
  t.deltaPosition = s.pointerDelta();
  if (s.buttonDown(0)) t.phase = Touch::Phase::Began;
  else if (s.buttonUp(0)) t.phase = Touch::Phase::Ended;
  else t.phase = t.deltaPosition == glm::vec2(0.0f) ? Touch::Phase::Stationary : Touch::Phase::Moved;
  return t;
}

namespace {

std::function<void(const InputFeed&)>& feedObserver() {
  static std::function<void(const InputFeed&)> observer;
  return observer;
}

void observe(InputFeed::Kind kind, glm::vec2 position = {}, int button = 0, std::string_view name = {},
             bool down = false, float value = 0, std::int64_t finger = 0) {
  // Leaves before the record is built, so the copy of the name into its std::string is made only
  // while an observer is set.
  if (!feedObserver()) return;
  InputFeed feed;
  feed.kind = kind;
  feed.position = position;
  feed.button = button;
  feed.name = name;
  feed.down = down;
  feed.value = value;
  feed.finger = finger;
  feedObserver()(feed);
}

}  // namespace

void Input::setFeedObserver(std::function<void(const InputFeed&)> observer) { feedObserver() = std::move(observer); }

// The observer gets the arguments as passed, including ones InputState then ignores, such as a NaN
// position.
void Input::setPointer(glm::vec2 position) {
  observe(InputFeed::Kind::Pointer, position);
  state().setPointer(position);
}
void Input::pressPointer(int button) {
  observe(InputFeed::Kind::Press, {}, button);
  state().pressPointer(button);
}
void Input::releasePointer(int button) {
  observe(InputFeed::Kind::Release, {}, button);
  state().releasePointer(button);
}
void Input::setKey(std::string_view key, bool down) {
  observe(InputFeed::Kind::Key, {}, 0, key, down);
  state().setKey(key, down);
}
void Input::setAxis(std::string_view name, float value) {
  observe(InputFeed::Kind::Axis, {}, 0, name, false, value);
  state().setAxis(name, value);
}
void Input::clearAxis(std::string_view name) {
  observe(InputFeed::Kind::ClearAxis, {}, 0, name);
  state().clearAxis(name);
}
// The pointer move and press that a primary finger causes happen inside InputState, so the
// observer sees one TouchDown and no extra Pointer or Press.
void Input::touchDown(std::int64_t finger, glm::vec2 position) {
  observe(InputFeed::Kind::TouchDown, position, 0, {}, false, 0, finger);
  state().touchDown(finger, position);
}
void Input::touchMove(std::int64_t finger, glm::vec2 position) {
  observe(InputFeed::Kind::TouchMove, position, 0, {}, false, 0, finger);
  state().touchMove(finger, position);
}
void Input::touchUp(std::int64_t finger, glm::vec2 position) {
  observe(InputFeed::Kind::TouchUp, position, 0, {}, false, 0, finger);
  state().touchUp(finger, position);
}
void Input::addLookMotion(glm::vec2 pixels) {
  observe(InputFeed::Kind::Look, pixels);
  state().addLookMotion(pixels);
}

}  // namespace tp
