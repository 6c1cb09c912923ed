// SPDX-License-Identifier: MIT
#include "platform/core/background_job.h"

#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <thread>
#include <vector>

namespace tp {

bool BackgroundJob::runIfUnstarted() {
  if (started_.exchange(true)) return false;
  run();
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  done_.notify_all();
  return true;
}

void BackgroundJob::cancel() {
  if (started_.exchange(true)) return;
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  done_.notify_all();
}

void BackgroundJob::finish() {
  if (runIfUnstarted()) return;
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return finished_; });
}

namespace {

/// The hardware threads this process may run on (a cgroup or taskset may allow fewer than the machine has).
unsigned usableThreads() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

/// While workers read, every thread allocates; each growth of the heap takes the
/// address space's lock that every first touch of a page waits on. Growing it a few
/// megabytes at a time instead of the default 128 KB keeps the loading thread from
/// queueing behind them (untouched pages cost no memory).
void growHeapInLargeSteps() {
  constexpr int kHeapStep = 4 << 20;
  mallopt(M_TOP_PAD, kHeapStep);
}

/// The workers, started with the first job and ended before the program's objects
/// that jobs use are destroyed (see endBackgroundWorkBeforeExit); never destroyed
/// themselves, so that ending them is safe at any point of the exit.
class Workers {
 public:
  void start(std::shared_ptr<BackgroundJob> job, bool first) {
    {
      std::lock_guard lock(mutex_);
      if (threads_.empty()) {
        growHeapInLargeSteps();
        endBackgroundWorkBeforeExit();  // before whatever is made from here on
        const unsigned count = workerCount(usableThreads());
        for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
      }
      if (first) queue_.push_front(std::move(job));
      else queue_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

  /// Drops what waits (it never runs) and lets what runs finish; the workers end, and
  /// a later job starts them again.
  void stop() {
    std::deque<std::shared_ptr<BackgroundJob>> dropped;
    std::vector<std::thread> ending;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      dropped.swap(queue_);
      ending.swap(threads_);
    }
    wake_.notify_all();
    for (auto& job : dropped) job->cancel();
    for (std::thread& t : ending) t.join();
    std::lock_guard lock(mutex_);
    stopping_ = false;
  }

 private:
  void work() {
    for (;;) {
      std::shared_ptr<BackgroundJob> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      job->runIfUnstarted();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<BackgroundJob>> queue_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

Workers& workers() {
  static Workers& pool = *new Workers;
  return pool;
}

}  // namespace

void endBackgroundWorkBeforeExit() {
  std::atexit([] { workers().stop(); });
}

unsigned workerCount(unsigned usableThreads) { return std::clamp(usableThreads > 1 ? usableThreads - 1 : 1u, 1u, 3u); }

void startInBackground(std::shared_ptr<BackgroundJob> job, bool first) { workers().start(std::move(job), first); }

}  // namespace tp
