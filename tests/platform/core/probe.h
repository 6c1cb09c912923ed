// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/reflect/registry.h"

namespace tp::test {

/// Records every lifecycle callback it receives, as "name.callback".
class Probe : public Component {
 public:
  // Shared by all probes and kept for the whole program, so a test clears it before the part it
  // wants to observe.
  static std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
  }
  std::string label;
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }
  // A label replaces the object's name, which tells several probes on one object apart:
  // "rootOff.awake" rather than "Root.awake".
  void note(const char* what) { journal().push_back((label.empty() ? gameObject().name() : label) + "." + what); }
  static void bind(Binder<Probe>& b) { b.field("label", &Probe::label); }
};

/// Entries of the journal that end with `suffix`.
inline std::vector<std::string> journalOf(const std::string& suffix) {
  std::vector<std::string> out;
  // The length is compared first, because a suffix longer than the line would make the start
  // position wrap around and compare() throw.
  for (auto& line : Probe::journal())
    if (line.size() >= suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
      out.push_back(line);
  return out;
}

}  // namespace tp::test
