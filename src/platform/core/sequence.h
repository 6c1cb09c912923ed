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
class Sequence {
 public:
  struct promise_type {
    Wait wait;
    std::exception_ptr error;
    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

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
