// SPDX-License-Identifier: MIT
#include "platform/render/gl/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/input/input.h"

namespace tp {
namespace {

// Collects SDL events into input state and passes it on to the engine's Input module once per
// frame. A frame runs beginFrame, then handle for its events, then feedEngine; one-frame flags,
// look motion and finger events start empty, while holds, stick and pointer carry over. Positions
// are stored with a top-left origin and scaled by what setScale was last given, and feedEngine
// turns them over for the engine. feedKey works from the event alone and touches none of this
// state.
constexpr float stickDeadZone = 0.2f;

// Cuts out the dead zone and stretches the rest over 0..1, so the value grows from 0 at the zone's
// edge instead of jumping to 0.2. Raw 19660 is about 0.6, which gives (0.6 - 0.2) / 0.8 = 0.5.
float stickValue(Sint16 raw) {
  // Raw values reach -32768, which would divide to slightly below -1.
  float v = std::max(-1.0f, raw / 32767.0f);
  if (std::abs(v) < stickDeadZone) return 0;
  return std::copysign((std::abs(v) - stickDeadZone) / (1 - stickDeadZone), v);
}

}  // namespace

void SdlInput::setScale(glm::vec2 pixelsPerUnit, glm::ivec2 drawableSize) {
  scale_ = pixelsPerUnit;
  drawable_ = glm::vec2(drawableSize);
}

// lostHolds_ is not cleared here: it waits for feedEngine, which resets it after passing it on. A
// quit request stays set.
void SdlInput::beginFrame() {
  look_ = {0, 0};
  fingerEvents_.clear();
  pressed_ = released_ = false;
  back_ = fullscreen_ = resized_ = false;
}

float SdlInput::horizontal() const {
  // Held keys win over the stick. Left and right together give 0, not the stick's value.
  if (left_ || right_) return (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
  return stick_.x;
}

float SdlInput::vertical() const {
  if (up_ || down_) return (up_ ? 1.0f : 0.0f) - (down_ ? 1.0f : 0.0f);
  return -stick_.y;  // the stick's y grows downwards
}

bool SdlInput::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The ups of what is held now will not come: end every hold.
        focused_ = false;
        // Only noted here; feedEngine turns it into releaseAll.
        lostHolds_ = true;
        held_ = rightHeld_ = false;
        fingersDown_ = 0;
      }
      if (e.window.event == SDL_WINDOWEVENT_LEAVE && held_) {
        released_ = true;  // a drag that leaves the window ends as a release
        // With the hold cleared, a button-up that arrives later does not count as a second
        // release.
        held_ = false;
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized_ = true;
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_A: case SDL_SCANCODE_LEFT: left_ = down; break;
        case SDL_SCANCODE_D: case SDL_SCANCODE_RIGHT: right_ = down; break;
        case SDL_SCANCODE_W: case SDL_SCANCODE_UP: up_ = down; break;
        case SDL_SCANCODE_S: case SDL_SCANCODE_DOWN: down_ = down; break;
        // A held key sends repeated downs; skipping them makes one long press count once.
        case SDL_SCANCODE_ESCAPE: case SDL_SCANCODE_AC_BACK: if (down && !e.key.repeat) back_ = true; break;
        case SDL_SCANCODE_F11: if (down && !e.key.repeat) fullscreen_ = true; break;
        default: return false;
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;  // touch is read from finger events
      pointer_ = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      // Adds up, since several motions can arrive in one frame. yrel grows downwards, hence the
      // minus.
      if (rightHeld_) look_ += glm::vec2(e.motion.xrel * scale_.x, -e.motion.yrel * scale_.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_RIGHT) {
        rightHeld_ = down;
        return true;
      }
      if (e.button.button != SDL_BUTTON_LEFT) return false;
      pointer_ = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      // Press and release are set only when held_ changes, so an up that comes after focus was
      // lost reports nothing.
      if (down && !held_) pressed_ = true;
      if (!down && held_) released_ = true;
      held_ = down;
      return true;
    }
    case SDL_FINGERDOWN:
      ++fingersDown_;
      fingerEvents_.push_back({FingerEvent::Kind::Down, e.tfinger.fingerId, fingerToPixels(e.tfinger.x, e.tfinger.y)});
      return true;
    case SDL_FINGERMOTION:
      fingerEvents_.push_back({FingerEvent::Kind::Move, e.tfinger.fingerId, fingerToPixels(e.tfinger.x, e.tfinger.y)});
      return true;
    case SDL_FINGERUP:
      // Losing focus sets the count to 0, so a late finger-up must not take it below.
      fingersDown_ = std::max(0, fingersDown_ - 1);
      fingerEvents_.push_back({FingerEvent::Kind::Up, e.tfinger.fingerId, fingerToPixels(e.tfinger.x, e.tfinger.y)});
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      SDL_GameControllerOpen(e.cdevice.which);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = stickValue(e.caxis.value);
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = stickValue(e.caxis.value);
      else return false;
      return true;
    default:
      return false;
  }
}

void SdlInput::feedEngine(glm::ivec2 drawable) {
  const float height = static_cast<float>(drawable.y);
  // The engine's origin is at the bottom-left: with a height of 600, y = 100 becomes 500.
  auto up = [height](glm::vec2 p) { return glm::vec2(p.x, height - p.y); };
  // A finger on the screen is the pointer; the mouse would drag it back.
  if (fingersDown_ == 0 && fingerEvents_.empty()) Input::setPointer(up(pointer_));
  if (pressed_) Input::pressPointer(0);
  if (released_) Input::releasePointer(0);
  for (const FingerEvent& f : fingerEvents_) {
    if (f.kind == FingerEvent::Kind::Down) Input::touchDown(f.id, up(f.position));
    else if (f.kind == FingerEvent::Kind::Move) Input::touchMove(f.id, up(f.position));
    else Input::touchUp(f.id, up(f.position));
  }
  // Runs after the presses and finger events above, so holds begun in this same frame end too.
  if (lostHolds_) Input::state().releaseAll();
  lostHolds_ = false;
  const glm::vec2 stick(stickHorizontal(), stickVertical());
  // Clears an axis once, on the frame the stick comes to rest: values 0.5, 0, 0 lead to set,
  // clear, nothing.
  auto feed = [](const char* axis, float v, float before) {
    if (v != 0) Input::setAxis(axis, v);
    else if (before != 0) Input::clearAxis(axis);
  };
  feed("Horizontal", stick.x, fedStick_.x);
  feed("Vertical", stick.y, fedStick_.y);
  fedStick_ = stick;
  Input::addLookMotion(look_);
}

void SdlInput::feedKey(const SDL_Event& e) {
  if ((e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) || e.key.repeat) return;
  std::string name = SDL_GetScancodeName(e.key.keysym.scancode);
  // SDL gives an empty name for a scancode it has no name for.
  if (name.empty()) return;
  // tolower is undefined for negative values, so the characters pass through unsigned char.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  Input::setKey(name, e.type == SDL_KEYDOWN);
}

}  // namespace tp
