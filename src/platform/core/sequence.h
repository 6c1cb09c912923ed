// SPDX-License-Identifier: MIT
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace tp {

/// What a suspended sequence waits for.
struct Wait {
  enum class Kind { None, Scaled, Realtime, NextFrame, NextFixedStep, Until };
  Kind kind = Kind::None;
  double seconds = 0;
  std::function<bool()> condition;
};

/// A timed sequence: a C++20 coroutine that runs across frames.
///
///   Sequence blink() {
///     for (;;) { light.toggle(); co_await wait(0.5); }
///   }
///   startSequence("blink", blink());
///
/// Contract: starting runs the body at once up to its first wait. A scaled
/// wait of t seconds resumes on the first frame on which at least t seconds of
/// scaled time have passed since it began (0 resumes on the next frame; it
/// never resumes while the time scale is 0). Realtime waits count unscaled
/// time. nextFixedStep resumes after the next physics step; until(p) resumes
/// on the first later frame on which p() holds. A sequence belongs to the
/// component that started it and ends with it (see Component).
///
/// Sequences compose: `co_await child()` (or `co_await runNamed("name")`, a
/// named sequence of the same component) runs the child inline up to its
/// first wait; the parent resumes in the same frame step the child finishes
/// in. The child's waits are the parent's: it belongs to the parent's run, so
/// stopping the parent (or deactivating its object) ends both, and an
/// exception in the child ends the parent as its error, logged once.
class Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  /// A finished child hands control straight back to the sequence awaiting it.
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept {
      if (Handle parent = h.promise().parent) return parent;
      return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };

  struct promise_type {
    Wait wait;
    std::exception_ptr error;
    Handle parent;  // the sequence awaiting this one, if any
    Handle child;   // the sequence this one awaits, if any
    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  struct ChildAwaiter;
  /// Runs this sequence as a child of the awaiting one (see above).
  ChildAwaiter operator co_await() && noexcept;

  /// The innermost sequence `h` is waiting on (itself when it awaits none).
  static Handle innermost(Handle h) {
    while (h && h.promise().child) h = h.promise().child;
    return h;
  }

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) { destroy(); handle_ = std::exchange(o.handle_, {}); }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { destroy(); }

  /// Gives up ownership of the coroutine (the scheduler takes it).
  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

/// Awaiting a sequence: owns the child until the parent resumes, so a parent
/// destroyed while waiting destroys its child with it.
struct Sequence::ChildAwaiter {
  explicit ChildAwaiter(Handle c) : child(c) {}
  ChildAwaiter(const ChildAwaiter&) = delete;
  ChildAwaiter& operator=(const ChildAwaiter&) = delete;
  ~ChildAwaiter() {
    if (child) child.destroy();
  }
  bool await_ready() const noexcept { return !child; }
  std::coroutine_handle<> await_suspend(Handle h) noexcept {
    parent = h;
    child.promise().parent = h;
    h.promise().child = child;
    return child;
  }
  void await_resume() {
    if (parent) parent.promise().child = {};
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
  }
  Handle child;
  Handle parent;
};

inline Sequence::ChildAwaiter Sequence::operator co_await() && noexcept { return ChildAwaiter(release()); }

/// The awaitable behind every wait: records what to wait for and suspends.
struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled time.
inline WaitAwaiter wait(double seconds) { return {{Wait::Kind::Scaled, seconds, {}}}; }
/// Waits `seconds` of unscaled (real) time.
inline WaitAwaiter waitRealtime(double seconds) { return {{Wait::Kind::Realtime, seconds, {}}}; }
/// Resumes on the next frame.
inline WaitAwaiter nextFrame() { return {{Wait::Kind::NextFrame, 0, {}}}; }
/// Resumes after the next physics step.
inline WaitAwaiter nextFixedStep() { return {{Wait::Kind::NextFixedStep, 0, {}}}; }
/// Resumes on the first later frame on which `condition` holds.
inline WaitAwaiter until(std::function<bool()> condition) {
  return {{Wait::Kind::Until, 0, std::move(condition)}};
}

/// Identifies one run of a sequence, to stop just that run.
struct SequenceId {
  unsigned long long value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const SequenceId&) const = default;
};

}  // namespace tp
