// SPDX-License-Identifier: MIT
#include "platform/input/input_state.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace tp {
namespace {

// Collects input fed at any moment and turns it into per-frame values. Feeding calls write raw
// state and count presses and releases; beginFrame() latches these, advances the fingers' phases
// and then computes the axes from the latched keys. addLook() may still add to the pointer axes
// after that, so it has to follow beginFrame() in the same frame. The primary finger also drives
// the pointer and button 0. Key names are lowercased both when fed and when looked up, which makes
// them case-insensitive.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Lands exactly on the target once it is within maxStep, so it cannot overshoot: 0.98 towards 1
// with a step of 0.05 gives 1. maxStep must not be negative.
float moveTowards(float from, float to, float maxStep) {
  if (std::abs(to - from) <= maxStep) return to;
  return from + (to > from ? maxStep : -maxStep);
}

}  // namespace

// At 3 units per second a key axis takes a third of a second from 0 to 1. A look motion of 20
// pixels gives a mouse axis 20 x 0.1 = 2, so those are not limited to -1..1.
std::vector<AxisConfig> defaultAxes() {
  AxisConfig horizontal{"Horizontal", AxisConfig::Source::Keys, {"right", "d"}, {"left", "a"}, 3, 3, 0.001f, true};
  AxisConfig vertical{"Vertical", AxisConfig::Source::Keys, {"up", "w"}, {"down", "s"}, 3, 3, 0.001f, true};
  AxisConfig mouseX{"Mouse X", AxisConfig::Source::PointerX, {}, {}, 0, 0.1f, 0, false};
  AxisConfig mouseY{"Mouse Y", AxisConfig::Source::PointerY, {}, {}, 0, 0.1f, 0, false};
  return {horizontal, vertical, mouseX, mouseY};
}

PointerFrame pointerFrameOf(const Touch& t) {
  // A touch that has just begun is both down and held; an ended one is up and no longer held.
  const bool ended = t.phase == Touch::Phase::Ended;
  return {t.position, t.deltaPosition, t.phase == Touch::Phase::Began, !ended, ended, t.pointerId};
}

InputState::InputState() {
  for (auto& a : defaultAxes()) addAxis(std::move(a));
}

void InputState::setPointer(glm::vec2 position) {
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
  // Only a changed position ends the lifted state. A repeated report of the same spot leaves the
  // pointer resting where the finger left it, and so not hovering.
  if (position != rawPosition_) fingerLifted_ = false;
  rawPosition_ = position;
  pointerPlaced_ = true;
}

void InputState::pressPointer(int button) {
  if (button >= 0 && button < kButtons) buttons_[button].press();
}

void InputState::releasePointer(int button) {
  if (button >= 0 && button < kButtons) buttons_[button].release();
}

void InputState::setKey(std::string_view name, bool down) {
  // The first feed of a name creates its latch, even for a release. The larger map makes
  // beginFrame() look the axes' keys up again.
  Latch& k = keys_[lower(name)];
  if (down) k.press();
  else k.release();
}

void InputState::setAxis(std::string_view name, float value) {
  if (!std::isfinite(value)) return;
  Axis* a = findAxis(name);
  // An unknown name becomes a key axis without keys. It stays after clearAxis(), and its smoothed
  // value then falls back to 0 at the default gravity.
  if (!a) {
    AxisConfig config;
    config.name = std::string(name);
    addAxis(std::move(config));
    a = findAxis(name);
  }
  a->forced = value;
}

void InputState::clearAxis(std::string_view name) {
  if (Axis* a = findAxis(name)) a->forced.reset();
}

// The result points into fingers_, so it must not be kept across a change to that vector's size.
InputState::Finger* InputState::findFinger(std::int64_t id) {
  // A lifted finger waits to be shown as Ended; the id may already be down again.
  for (Finger& f : fingers_)
    if (f.id == id && f.rawHeld) return &f;
  return nullptr;
}

// Takes the lowest free id, so pointers 0, 2 and 4 give 3. Lifted fingers keep theirs until they
// leave fingers_, so a new touch cannot share an id with one still to be shown as Ended.
int InputState::freeFingerPointer() const {
  for (int id = kFirstFingerPointer;; ++id)
    if (std::none_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.pointerId == id; })) return id;
}

void InputState::touchDown(std::int64_t finger, glm::vec2 position) {
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
  // A second down for a finger already held counts as a move, so one finger never gets two held
  // records.
  if (findFinger(finger)) {
    touchMove(finger, position);
    return;
  }
  Finger f;
  f.id = finger;
  f.raw = f.previous = position;
  // The role is given only at touch down: when the primary finger lifts, fingers already on the
  // screen are not promoted.
  if (!primaryFinger_) {
    primaryFinger_ = finger;
    f.pointerId = 0;
    setPointer(position);
    pressPointer(0);
  } else {
    f.pointerId = freeFingerPointer();
  }
  fingers_.push_back(f);
}

void InputState::touchMove(std::int64_t finger, glm::vec2 position) {
  Finger* f = findFinger(finger);
  if (!f || !std::isfinite(position.x) || !std::isfinite(position.y)) return;
  f->raw = position;
  if (primaryFinger_ == finger) setPointer(position);
}

void InputState::touchUp(std::int64_t finger, glm::vec2 position) {
  Finger* f = findFinger(finger);
  if (!f) return;
  // The last move has to come before rawHeld is cleared, because findFinger() skips lifted
  // fingers. A position that is not finite is dropped, but the lift still counts.
  touchMove(finger, position);
  f->rawHeld = false;
  if (primaryFinger_ == finger) {
    primaryFinger_.reset();
    releasePointer(0);
    // Set after touchMove(), whose setPointer() call may have cleared it.
    fingerLifted_ = true;
  }
}

namespace {
// The edges count as inside: (800, 600) is not outside an 800 x 600 screen.
bool outside(glm::vec2 p, glm::vec2 screen) { return p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y; }
}  // namespace

void InputState::releaseOutside(glm::vec2 screen) {
  if (!primaryFinger_ && outside(rawPosition_, screen))
    for (int b = 0; b < kButtons; ++b) releasePointer(b);
}

void InputState::releaseAll() {
  // Each finger ends at its last known position. The primary one releases button 0 as well, and
  // the repeated release below does nothing because the latch ignores a button not held.
  for (const Finger& f : std::vector<Finger>(fingers_))
    if (f.rawHeld && !f.gone) touchUp(f.id, f.raw);
  for (int b = 0; b < kButtons; ++b) releasePointer(b);
}

void InputState::addLookMotion(glm::vec2 pixels) {
  if (std::isfinite(pixels.x) && std::isfinite(pixels.y)) fedLook_ += pixels;
}

void InputState::latchFingers() {
  // Fingers shown as Ended in the previous frame go first, so Ended lasts exactly one frame.
  std::erase_if(fingers_, [](const Finger& f) { return f.gone; });
  touches_.clear();
  for (Finger& f : fingers_) {
    Touch t;
    t.fingerId = f.id;
    t.pointerId = f.pointerId;
    t.position = f.raw;
    t.deltaPosition = f.latched ? f.raw - f.previous : glm::vec2(0.0f);
    // Began is tested before the lift, so a quick tap reads Began in one frame and Ended in the
    // next. Movement before the first latch shows in the position but not in the delta.
    if (!f.latched) {
      t.phase = Touch::Phase::Began;
      f.latched = true;
    } else if (!f.rawHeld) {
      t.phase = Touch::Phase::Ended;
      f.gone = true;
    } else {
      t.phase = t.deltaPosition == glm::vec2(0.0f) ? Touch::Phase::Stationary : Touch::Phase::Moved;
    }
    f.previous = f.raw;
    touches_.push_back(t);
  }
}

void InputState::addAxis(AxisConfig config) {
  // A replaced config may name other keys, so the cached latch pointers must be looked up again
  // even if no key was added. Replacing keeps the axis's forced and smoothed values.
  keysResolved_ = kUnresolved;
  if (Axis* a = findAxis(config.name)) {
    a->config = std::move(config);
    return;
  }
  axes_.push_back(Axis{std::move(config), std::nullopt, 0, 0, {}, {}});
}

// The pointers stay valid as keys are added because std::map does not move its elements. Keys not
// fed so far give null, which beginFrame() treats as not held.
void InputState::resolveAxisKeys() {
  auto latches = [&](const std::vector<std::string>& names) {
    std::vector<const Latch*> out;
    for (const std::string& n : names) out.push_back(findKey(n));
    return out;
  };
  for (Axis& a : axes_) {
    a.positiveKeys = latches(a.config.positive);
    a.negativeKeys = latches(a.config.negative);
  }
  keysResolved_ = keys_.size();
}

void InputState::beginFrame(double dt) {
  position_ = rawPosition_;
  // The first frame has no earlier position to compare with, so it reports no movement.
  delta_ = firstFrame_ ? glm::vec2(0.0f) : position_ - previous_;
  previous_ = position_;
  firstFrame_ = false;
  // Buttons and keys are latched before the axes, which read the held flags set here.
  for (Latch& b : buttons_) b.latch();
  for (auto& [name, k] : keys_) k.latch();
  latchFingers();
  const glm::vec2 look = fedLook_;
  // Cleared once taken, so each fed motion counts in one frame only.
  fedLook_ = glm::vec2(0.0f);
  // A negative frame time counts as 0, which keeps the smoothing steps from running backwards.
  const float step = static_cast<float>(std::max(0.0, dt));
  if (keysResolved_ != keys_.size()) resolveAxisKeys();
  for (Axis& a : axes_) {
    const AxisConfig& c = a.config;
    float raw = 0;
    if (a.forced) {
      raw = *a.forced;
    } else if (c.source == AxisConfig::Source::PointerX) {
      raw = look.x * c.sensitivity;
    } else if (c.source == AxisConfig::Source::PointerY) {
      raw = look.y * c.sensitivity;
    } else {
      auto held = [](const std::vector<const Latch*>& keys) {
        return std::any_of(keys.begin(), keys.end(), [](const Latch* k) { return k && k->held; });
      };
      raw = (held(a.positiveKeys) ? 1.0f : 0.0f) - (held(a.negativeKeys) ? 1.0f : 0.0f);
    }
    a.raw = raw;
    // Pointer axes take their value at once, even a forced one; a forced key axis is still
    // smoothed below.
    if (c.source != AxisConfig::Source::Keys) {
      a.smooth = raw;
      continue;
    }
    if (raw != 0) {
      // With smooth at -0.6, raw 1, sensitivity 3 and dt 0.1, the snap gives 0 and then 0.3;
      // without it the axis would still be at -0.3.
      if (c.snap && a.smooth != 0 && (raw > 0) != (a.smooth > 0)) a.smooth = 0;
      a.smooth = moveTowards(a.smooth, raw, c.sensitivity * step);
    } else {
      a.smooth = moveTowards(a.smooth, 0, c.gravity * step);
    }
  }
}

void InputState::addLook(glm::vec2 pixels) {
  for (Axis& a : axes_) {
    // A value held by setAxis() wins over look motion.
    if (a.forced) continue;
    float along = a.config.source == AxisConfig::Source::PointerX   ? pixels.x
                  : a.config.source == AxisConfig::Source::PointerY ? pixels.y
                                                                    : 0;
    if (a.config.source == AxisConfig::Source::Keys) continue;
    // Adds to the motion beginFrame() already took from addLookMotion(), so both sources count in
    // the same frame.
    a.raw += along * a.config.sensitivity;
    a.smooth = a.raw;
  }
}

bool InputState::buttonDown(int b) const { return b >= 0 && b < kButtons && buttons_[b].down; }
bool InputState::button(int b) const { return b >= 0 && b < kButtons && buttons_[b].held; }
bool InputState::buttonUp(int b) const { return b >= 0 && b < kButtons && buttons_[b].up; }

const InputState::Latch* InputState::findKey(std::string_view name) const {
  auto it = keys_.find(lower(name));
  return it == keys_.end() ? nullptr : &it->second;
}

bool InputState::keyDown(std::string_view name) const {
  const Latch* k = findKey(name);
  return k && k->down;
}
bool InputState::key(std::string_view name) const {
  const Latch* k = findKey(name);
  return k && k->held;
}
bool InputState::keyUp(std::string_view name) const {
  const Latch* k = findKey(name);
  return k && k->up;
}

// Looks at held state only, so a key tapped entirely between two frames does not count. Of the
// fingers, just the primary one shows here, through button 0.
bool InputState::anyKey() const {
  return std::any_of(keys_.begin(), keys_.end(), [](const auto& k) { return k.second.held; }) ||
         std::any_of(buttons_.begin(), buttons_.end(), [](const Latch& b) { return b.held; });
}

const InputState::Axis* InputState::findAxis(std::string_view name) const {
  for (const Axis& a : axes_)
    if (a.config.name == name) return &a;
  return nullptr;
}

InputState::Axis* InputState::findAxis(std::string_view name) {
  // Casting const away is valid here because this overload runs on a non-const object.
  return const_cast<Axis*>(std::as_const(*this).findAxis(name));
}

std::optional<float> InputState::axis(std::string_view name) const {
  const Axis* a = findAxis(name);
  if (!a) return std::nullopt;
  // The dead zone applies to the smoothed value on reading; the stored value and axisRaw() are
  // unaffected.
  return std::abs(a->smooth) < a->config.dead ? 0.0f : a->smooth;
}

std::optional<float> InputState::axisRaw(std::string_view name) const {
  const Axis* a = findAxis(name);
  if (!a) return std::nullopt;
  return a->raw;
}

PointerFrame InputState::pointerFrame() const {
  PointerFrame frame{position_, delta_, buttons_[0].down, buttons_[0].held, buttons_[0].up};
  frame.hovers = pointerPlaced_ && !fingerLifted_;
  return frame;
}

}  // namespace tp
