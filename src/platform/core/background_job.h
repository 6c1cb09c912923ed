// SPDX-License-Identifier: MIT
#pragma once
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace tp {

/// Work that a few worker threads run ahead of the thread that will need it (a
/// load reads its models, prefab files, timelines and controllers that way, and
/// builds its mesh colliders' trees). Whoever needs the result
/// first runs the work itself if no worker has started it, else waits for it, so
/// that the caller is never idle behind a queue.
///
/// The work must be safe off the main thread: it logs nothing (or keeps its lines
/// for whoever takes its result: logging::KeptLines) and touches no shared state
/// (the scene, the registry) but through calls made for workers
/// (AssetCache::prefetch and readAhead); it throws instead.
class BackgroundJob {
 public:
  virtual ~BackgroundJob() = default;
  /// Runs the work here unless it has been started already; true when it ran here.
  bool runIfUnstarted();
  /// Runs the work here or waits until it has run elsewhere.
  void finish();
  /// Work that no thread has started yet never runs (and counts as done, with no
  /// value); work under way runs to its end.
  void cancel();

 protected:
  virtual void run() = 0;

 private:
  std::atomic<bool> started_{false};
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
};

/// A job that makes a value.
template <class R>
class BackgroundTask final : public BackgroundJob {
 public:
  explicit BackgroundTask(std::function<R()> work) : work_(std::move(work)) {}
  /// The value, made here or waited for (empty if cancelled); rethrows what the work threw.
  R take() {
    finish();
    if (error_) std::rethrow_exception(error_);
    return std::move(value_);
  }
  /// As take, but the value stays for whoever else waits on the same job.
  const R& result() {
    finish();
    if (error_) std::rethrow_exception(error_);
    return value_;
  }

 private:
  void run() override {
    try {
      value_ = work_();
    } catch (...) {
      error_ = std::current_exception();
    }
    work_ = nullptr;
  }
  std::function<R()> work_;
  R value_{};
  std::exception_ptr error_;
};

/// How many workers run jobs on a process that may use `usableThreads` hardware
/// threads: one fewer, so that the thread that needs the results keeps one, at
/// least one and at most three (more workers reading side by side slow that
/// thread more than they help it: they share the heap and the address space).
unsigned workerCount(unsigned usableThreads);

/// Hands `job` to the workers (see workerCount): first come first served, or before
/// every job waiting when `first`.
void startInBackground(std::shared_ptr<BackgroundJob> job, bool first = false);

/// Has the workers end at exit before anything made so far is destroyed: what waits
/// is dropped and what runs finishes. An object that jobs use calls it once it is
/// made (exit destroys in the reverse order of making), as the asset caches do.
void endBackgroundWorkBeforeExit();

}  // namespace tp
