// SPDX-License-Identifier: MIT
#include "platform/core/sequence_scheduler.h"

#include <algorithm>

#include "platform/core/assert.h"
#include "platform/core/component.h"
#include "platform/core/guard.h"

namespace tp {

// Keeps one record per started coroutine and drives it: start() runs the body to its first wait,
// suspendOn() stores that wait with the clock readings at which it began, and later passes test it
// with ready() and continue the body through resume(). Ending takes two stages, since a stop call
// can come from the body itself: finish() marks the run as over and frees the frame if the body is
// not executing, and collect() erases the record. Records sit behind unique_ptr, so a Run&
// survives runs_ growing while a body starts another sequence.
struct SequenceScheduler::Run {
  SequenceId id;
  Component* owner;
  std::shared_ptr<LifeToken> ownerToken;
  std::string name;
  Sequence::Handle handle;
  Wait wait;
  double since = 0;
  long long frame = 0;
  long long fixedStep = 0;
  bool running = false;
  bool over = false;  // finished or stopped; the handle is gone or going
};

namespace {
// Seconds of slack, so that rounding in summed frame times does not delay a wait by a frame:
// wait(0.5) begun at 1.0 is due from 1.499999.
constexpr double kTimeEpsilon = 1e-6;
}

SequenceScheduler::SequenceScheduler(const Clock& clock) : clock_(clock) {}

SequenceScheduler::~SequenceScheduler() {
  // Handles do not own their frames, so those left are destroyed here; a parent's frame takes its
  // awaited child with it.
  for (auto& r : runs_)
    if (r->handle) r->handle.destroy();
}

SequenceId SequenceScheduler::start(Component& owner, std::string name, Sequence sequence) {
  if (!sequence.valid()) return {};
  runs_.push_back(std::make_unique<Run>());
  Run& run = *runs_.back();
  run.id = SequenceId{nextId_++};
  run.owner = &owner;
  run.ownerToken = owner.lifeToken();
  run.name = std::move(name);
  run.handle = sequence.release();
  SequenceId id = run.id;
  resume(run);  // runs to the first wait now
  return id;
}

void SequenceScheduler::finish(Run& run) {
  // A frame cannot be destroyed while its body executes; resume() does it once the step returns.
  if (run.handle && !run.running) {
    run.handle.destroy();
    run.handle = {};
  }
  run.over = true;
  dirty_ = true;
}

void SequenceScheduler::stop(const Component& owner, std::string_view name) {
  for (size_t i = 0; i < runs_.size(); ++i) {
    Run& r = *runs_[i];
    if (!r.over && r.owner == &owner && r.name == name) finish(r);
  }
}

void SequenceScheduler::stop(SequenceId id) {
  // An empty id stops nothing, because ids are handed out from 1.
  for (auto& r : runs_)
    if (!r->over && r->id == id) finish(*r);
}

void SequenceScheduler::stopAll(const Component& owner) {
  for (size_t i = 0; i < runs_.size(); ++i) {
    Run& r = *runs_[i];
    if (!r.over && r.owner == &owner) finish(r);
  }
}

bool SequenceScheduler::isRunning(const Component& owner, std::string_view name) const {
  return std::any_of(runs_.begin(), runs_.end(),
                     [&](auto& r) { return !r->over && r->owner == &owner && r->name == name; });
}

int SequenceScheduler::runningCount() const {
  return static_cast<int>(std::count_if(runs_.begin(), runs_.end(), [](auto& r) { return !r->over; }));
}

void SequenceScheduler::resume(Run& run) {
  TP_ASSERT(!run.running, "a sequence resumed from inside its own step");
  if (!run.ownerToken->alive) return finish(run);
  std::string callback = "sequence " + (run.name.empty() ? std::string("(unnamed)") : run.name);
  CallSite site{&run.owner->gameObject(), run.owner, callback};
  run.running = true;
  // Only the innermost child is resumed; when it finishes, its final awaiter continues the parent
  // within this same call. An exception in a body is stored in its promise and does not come out
  // here.
  guarded(site, [&] { Sequence::innermost(run.handle).resume(); });
  run.running = false;
  if (run.over) {  // stopped from inside its own step
    run.handle.destroy();
    run.handle = {};
    return;
  }
  // A child's error is rethrown in its parent, so one that no body caught has arrived at the
  // outermost promise.
  if (auto error = run.handle.promise().error) {
    guarded(site, [&] { std::rethrow_exception(error); });
    return finish(run);
  }
  if (run.handle.done()) return finish(run);
  suspendOn(run);
}

void SequenceScheduler::suspendOn(Run& run) {
  Sequence::promise_type& waiting = Sequence::innermost(run.handle).promise();
  run.wait = std::move(waiting.wait);
  waiting.wait = {};
  run.since = run.wait.kind == Wait::Kind::Realtime ? clock_.unscaledTime : clock_.time;
  run.frame = clock_.frameCount;
  run.fixedStep = clock_.fixedStepCount;
}

bool SequenceScheduler::ready(const Run& run, bool fixedStep) const {
  if (run.wait.kind == Wait::Kind::NextFixedStep) return fixedStep && run.fixedStep < clock_.fixedStepCount;
  // The strict frame test makes even wait(0), or a condition that already holds, wait for a later
  // frame.
  if (fixedStep || run.frame >= clock_.frameCount) return false;
  switch (run.wait.kind) {
    case Wait::Kind::Scaled: return clock_.time - run.since >= run.wait.seconds - kTimeEpsilon;
    case Wait::Kind::Realtime: return clock_.unscaledTime - run.since >= run.wait.seconds - kTimeEpsilon;
    case Wait::Kind::Until: {
      bool holds = false;
      const std::string callback = "sequence condition " + run.name;  // the site only views it
      CallSite site{&run.owner->gameObject(), run.owner, callback};
      // A condition that fails under guarded, or an empty one, leaves the run waiting.
      if (!guarded(site, [&] { holds = run.wait.condition && run.wait.condition(); })) return false;
      return holds;
    }
    default: return true;
  }
}

void SequenceScheduler::resumeFrame() {
  size_t count = runs_.size();
  for (size_t i = 0; i < count; ++i) {
    Run& r = *runs_[i];
    if (r.over) continue;
    // Checked before ready(), which dereferences the owner when it tests a condition.
    if (!r.ownerToken->alive) { finish(r); continue; }
    if (ready(r, false)) resume(r);
  }
  collect();
}

void SequenceScheduler::resumeFixedStep() {
  size_t count = runs_.size();
  for (size_t i = 0; i < count; ++i) {
    Run& r = *runs_[i];
    if (!r.over && r.ownerToken->alive && ready(r, true)) resume(r);
  }
  collect();
}

void SequenceScheduler::collect() {
  if (!dirty_) return;
  for (auto& r : runs_)
    if (r->over && r->handle && !r->running) {
      r->handle.destroy();
      r->handle = {};
    }
  std::erase_if(runs_, [](auto& r) { return r->over && !r->running; });
  dirty_ = false;
}

}  // namespace tp
