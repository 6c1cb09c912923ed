// SPDX-License-Identifier: MIT
#include "platform/tween/tween.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/tween/tween_system.h"

namespace tp {
namespace {

using Op = TweenSystem::Op;

// These names appear only in the warnings that start() logs.
const char* opName(Op op) {
  switch (op) {
    case Op::ScaleTo: return "scaleTo";
    case Op::RotateTo: return "rotateTo";
    case Op::RotateBy: return "rotateBy";
    case Op::MoveTo: return "moveTo";
  }
  return "?";
}

/// The key that holds the whole target vector.
const char* targetKey(Op op) {
  switch (op) {
    case Op::ScaleTo: return "scale";
    case Op::RotateTo: return "rotation";
    case Op::RotateBy: return "amount";
    case Op::MoveTo: return "position";
  }
  return "?";
}

/// Tweens of one kind replace each other on an object.
int kindOf(Op op) { return op == Op::RotateBy ? static_cast<int>(Op::RotateTo) : static_cast<int>(op); }


// Keeps the current component on each axis that was not given: current (1, 2, 3) with only x given
// as 5 yields (5, 2, 3).
glm::vec3 select(glm::vec3 current, glm::vec3 given, glm::bvec3 axes) {
  return {axes.x ? given.x : current.x, axes.y ? given.y : current.y, axes.z ? given.z : current.z};
}

// Looks the system up on each call instead of keeping a reference, so the calls below act on
// whichever engine is current.
TweenSystem& tweens() { return Engine::current().system<TweenSystem>(); }

}  // namespace

// ---------------------------------------------------------------- the library

TweenId Tween::scaleTo(GameObject& target, const TweenArgs& args) { return tweens().start(target, Op::ScaleTo, args); }
TweenId Tween::rotateTo(GameObject& target, const TweenArgs& args) { return tweens().start(target, Op::RotateTo, args); }
TweenId Tween::rotateBy(GameObject& target, const TweenArgs& args) { return tweens().start(target, Op::RotateBy, args); }
TweenId Tween::moveTo(GameObject& target, const TweenArgs& args) { return tweens().start(target, Op::MoveTo, args); }
void Tween::pause(GameObject& target) { tweens().setPaused(target, true); }
void Tween::resume(GameObject& target) { tweens().setPaused(target, false); }
void Tween::stop(GameObject& target) { tweens().stop(target); }
void Tween::stop(TweenId id) { tweens().stop(id); }
bool Tween::isActive(TweenId id) { return tweens().find(id) != nullptr; }
bool Tween::isPaused(TweenId id) {
  const TweenSystem::Record* r = tweens().find(id);
  return r && r->paused;
}
int Tween::count(const GameObject& target) { return tweens().count(target); }

// ---------------------------------------------------------------- the system

TweenId TweenSystem::start(GameObject& target, Op op, const TweenArgs& args) {
  const std::string label = std::string("tween ") + opName(op) + " on '" + target.node().path() + "'";
  // Scale and RotateBy work in local space only, so for them "isLocal" falls through to the
  // unknown-key warning.
  const bool takesLocal = op == Op::RotateTo || op == Op::MoveTo;
  Record r;
  r.op = op;
  r.target = Ref<GameObject>(&target);
  r.axes = glm::bvec3(false);
  bool hasTarget = false;

  // A value of the wrong type is only warned about; the record keeps what it held, and the tween
  // can still start.
  auto expected = [&](const std::string& key, const TweenValue& v, const char* what, const std::string& fallback) {
    warning(label + ": key '" + key + "' expects " + what + ", got " + v.describe() + "; " + fallback);
  };
  // Entries apply in the order they come, so a later one wins: "position" followed by "x" replaces
  // just x, while "x" followed by "position" loses the single value.
  for (const auto& [key, value] : args.entries()) {
    if (equalsIgnoringCase(key, "time")) {
      if (auto n = value.number()) r.time = *n;
      else expected(key, value, "a number", "1 is used");
    } else if (equalsIgnoringCase(key, "delay")) {
      // A negative delay becomes 0, and so does NaN, since std::max returns its first argument
      // when the comparison is false.
      if (auto n = value.number()) r.delay = std::max(0.0f, *n);
      else expected(key, value, "a number", "no delay");
    } else if (equalsIgnoringCase(key, "easeType")) {
      if (auto e = value.easeType()) r.ease = *e;
      else expected(key, value, "an ease curve name", "linear is used");
    } else if (equalsIgnoringCase(key, "looptype")) {
      if (auto l = value.loopType()) r.loop = *l;
      else expected(key, value, "none, loop or pingPong", "none is used");
    } else if (equalsIgnoringCase(key, "oncomplete")) {
      if (auto* f = value.callback()) r.onComplete = *f;
      else expected(key, value, "a callback", "ignored");
    } else if (takesLocal && equalsIgnoringCase(key, "isLocal")) {
      if (auto b = value.boolean()) r.isLocal = *b;
      else expected(key, value, "true or false", "world space is used");
    } else if (equalsIgnoringCase(key, targetKey(op))) {
      if (auto v = value.vec3()) {
        r.goal = *v;
        r.axes = glm::bvec3(true);
        hasTarget = true;
      } else {
        expected(key, value, "a vector", "ignored");
      }
    } else if (equalsIgnoringCase(key, "x") || equalsIgnoringCase(key, "y") || equalsIgnoringCase(key, "z")) {
      // Maps the letter to a vector index in either case: 'x' gives 0, 'Y' gives 1, 'z' gives 2.
      int axis = std::tolower(static_cast<unsigned char>(key[0])) - 'x';
      if (auto n = value.number()) {
        r.goal[axis] = *n;
        r.axes[axis] = true;
        hasTarget = true;
      } else {
        expected(key, value, "a number", "ignored");
      }
    } else {
      warning(label + ": unknown key '" + key + "' is ignored");
    }
  }
  // Returning before the erase below means that a call without a usable target leaves the object's
  // running tween alone.
  if (!hasTarget) {
    warning(label + ": needs '" + targetKey(op) + "' or 'x', 'y', 'z'; no tween is started");
    return 0;
  }
  // RotateBy amounts are in full turns: 0.25 becomes 90 degrees and 2 becomes 720.
  if (op == Op::RotateBy) r.goal *= 360.0f;
  // Looping takes the elapsed time modulo r.time, and fmod by zero gives NaN, so such a tween is
  // turned into a one-shot.
  if (!(r.time > 0) && r.loop != LoopType::None) {
    warning(label + ": a looping tween needs a time above 0; it runs once");
    r.loop = LoopType::None;
  }

  const int kind = kindOf(op);
  // The replaced tween is dropped without its onComplete, and the object stays where that tween
  // had brought it.
  std::erase_if(tweens_, [&](const Record& t) { return t.target == r.target && kindOf(t.op) == kind; });
  r.id = nextId_++;
  // Without a delay the start values are taken now. With one, advance() takes them when the delay
  // ends, so changes made to the object meanwhile are respected.
  if (r.delay <= 0) begin(r);
  tweens_.push_back(std::move(r));
  return tweens_.back().id;
}

// Captures the start state and works out the end state once; apply() then only blends between
// them. The target must be alive here.
void TweenSystem::begin(Record& r) {
  Node& n = r.target->node();
  r.started = true;
  switch (r.op) {
    case Op::ScaleTo:
      r.fromVec = n.localScale();
      r.toVec = select(r.fromVec, r.goal, r.axes);
      break;
    case Op::MoveTo:
      r.fromVec = r.isLocal ? n.localPosition() : n.position();
      r.toVec = select(r.fromVec, r.goal, r.axes);
      break;
    case Op::RotateTo:
      r.fromRot = r.isLocal ? n.localRotation() : n.rotation();
      // Missing axes are filled from the Euler angles of the starting rotation, so giving only y
      // keeps the present x and z angles.
      r.toRot = eulerDegrees(select(toEulerDegrees(r.fromRot), r.goal, r.axes));
      break;
    case Op::RotateBy:
      r.fromRot = n.localRotation();
      // Here axes that were not given mean no turn, hence the zero vector in place of the current
      // angles.
      r.toVec = select(glm::vec3(0.0f), r.goal, r.axes);
      break;
  }
}

void TweenSystem::apply(Record& r, float progress) {
  Node& n = r.target->node();
  // `e` can leave [0, 1] for overshooting curves, and the blends below then extrapolate past the
  // end points. With punch it finishes at 0, which puts the start value back.
  float e = ease(r.ease, progress);
  switch (r.op) {
    case Op::ScaleTo: n.setLocalScale(glm::mix(r.fromVec, r.toVec, e)); break;
    case Op::MoveTo: {
      glm::vec3 p = glm::mix(r.fromVec, r.toVec, e);
      r.isLocal ? n.setLocalPosition(p) : n.setPosition(p);
      break;
    }
    case Op::RotateTo: {
      // slerp takes the shorter way round, so a target 270 degrees away is reached by turning 90
      // degrees the other way.
      glm::quat q = glm::slerp(r.fromRot, r.toRot, e);
      r.isLocal ? n.setLocalRotation(q) : n.setRotation(q);
      break;
    }
    // Scales the angles rather than blending two rotations, so amounts of more than a turn are
    // really spun through: 720 degrees at e = 0.5 is one full turn. Multiplying on the right turns
    // about the object's own starting axes.
    case Op::RotateBy: n.setLocalRotation(r.fromRot * eulerDegrees(r.toVec * e)); break;
  }
}

void TweenSystem::advance(double dt) {
  std::vector<std::pair<Ref<GameObject>, std::function<void()>>> finished;
  for (Record& r : tweens_) {
    GameObject* o = r.target.get();
    // The target is gone, so the record is dropped and its onComplete does not run.
    if (!o) {
      r.done = true;
      continue;
    }
    // Skipped before time is added, so a paused tween or an inactive object also freezes the delay
    // and later resumes where it stopped.
    if (r.done || r.paused || !o->activeInHierarchy()) continue;
    r.elapsed += dt;
    if (r.elapsed < r.delay) continue;
    if (!r.started) begin(r);
    // Time beyond the delay is carried over: with a delay of 0.5, reaching 0.6 in one step starts
    // the curve at 0.1.
    const double t = r.elapsed - r.delay;
    switch (r.loop) {
      case LoopType::None:
        // A time of 0 finishes on the first step after the delay, which also keeps the division
        // below from seeing zero.
        if (t >= r.time) {
          apply(r, 1);
          r.done = true;
          if (r.onComplete) finished.emplace_back(r.target, std::move(r.onComplete));
        } else {
          apply(r, static_cast<float>(t / r.time));
        }
        break;
      // With time 2, t = 5 leaves a remainder of 1 and progress 0.5. At exact multiples the
      // progress is 0, not 1.
      case LoopType::Loop: apply(r, static_cast<float>(std::fmod(t, r.time) / r.time)); break;
      case LoopType::PingPong: {
        // One cycle is there and back, twice the time. With time 2, t = 3 gives c = 3 and progress
        // 2 - 1.5 = 0.5 on the way back.
        double c = std::fmod(t, 2.0 * r.time);
        apply(r, static_cast<float>(c <= r.time ? c / r.time : 2.0 - c / r.time));
        break;
      }
    }
  }
  // Finished records go before any callback runs, so a callback already sees its own tween as
  // inactive.
  std::erase_if(tweens_, [](const Record& r) { return r.done; });
  // Callbacks run after the walk: they may start new tweens.
  for (auto& [object, callback] : finished)
    guarded({object.get(), nullptr, "tween oncomplete"}, callback);
}

void TweenSystem::setPaused(const GameObject& target, bool paused) {
  // Affects only the tweens present now; one started on the object afterwards is not touched.
  for (Record& r : tweens_)
    if (r.target == &target) r.paused = paused;
}

void TweenSystem::stop(const GameObject& target) {
  // Removes the records without calling onComplete or moving the object back. Callbacks that
  // advance() has already collected still run.
  std::erase_if(tweens_, [&](const Record& r) { return r.target == &target; });
}

void TweenSystem::stop(TweenId id) {
  std::erase_if(tweens_, [&](const Record& r) { return r.id == id; });
}

// The pointer refers into tweens_, so use it at once: starting, stopping or advancing tweens can
// invalidate it.
const TweenSystem::Record* TweenSystem::find(TweenId id) const {
  for (const Record& r : tweens_)
    if (r.id == id && !r.done && r.target) return &r;
  return nullptr;
}

int TweenSystem::count(const GameObject& target) const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(),
                                        [&](const Record& r) { return !r.done && r.target == &target; }));
}

}  // namespace tp
