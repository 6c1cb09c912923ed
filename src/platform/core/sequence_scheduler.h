// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/sequence.h"
#include "platform/core/time.h"

namespace tp {

class Component;

/// Runs the timed sequences of every component (see Sequence for the timing
/// contract). Runs started during a pass wait for the next pass.
class SequenceScheduler {
 public:
  explicit SequenceScheduler(const Clock& clock);
  ~SequenceScheduler();

  SequenceId start(Component& owner, std::string name, Sequence sequence);
  void stop(const Component& owner, std::string_view name);
  void stop(SequenceId id);
  void stopAll(const Component& owner);
  bool isRunning(const Component& owner, std::string_view name) const;
  int runningCount() const;

  /// Frame step 5: next-frame, scaled, realtime and condition waits.
  void resumeFrame();
  /// After each physics step: next-fixed-step waits.
  void resumeFixedStep();
  /// Frees finished and stopped runs.
  void collect();

 private:
  struct Run;
  void resume(Run& run);
  void suspendOn(Run& run);
  bool ready(const Run& run, bool fixedStep) const;
  void finish(Run& run);

  const Clock& clock_;
  std::vector<std::unique_ptr<Run>> runs_;
  unsigned long long nextId_ = 1;
  bool dirty_ = false;
};

}  // namespace tp
