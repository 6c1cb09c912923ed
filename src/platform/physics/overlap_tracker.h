// SPDX-License-Identifier: MIT
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/physics/physics_types.h"

namespace tp {

/// Turns the overlapping pairs found in each step into enter/stay/exit events.
///
/// Every participant has a stable key (its creation serial); a pair is kept
/// with the lower key first. Contract, per update():
/// - exits: pairs of the previous step that no longer overlap;
/// - enters: pairs that overlap now and did not in the previous step;
/// - stays: pairs that overlapped in the previous step and still do (so a
///   pair's first step reports enter only, its next steps stay);
/// emitted in that order (exits, enters, stays), each group by key order.
/// forget() drops a participant's pairs without any exit: a collider that is
/// switched off ends its contacts silently and, switched on again, enters anew.
template <class Id>
class OverlapTracker {
 public:
  struct Pair {
    std::uint64_t keyA = 0, keyB = 0;
    Id a{}, b{};
    bool operator<(const Pair& o) const { return keyA != o.keyA ? keyA < o.keyA : keyB < o.keyB; }
    bool sameKeys(const Pair& o) const { return keyA == o.keyA && keyB == o.keyB; }
  };
  struct Event {
    ContactPhase phase;
    Id a, b;
  };

  /// Orders a pair's members by key.
  static Pair makePair(std::uint64_t keyA, Id a, std::uint64_t keyB, Id b) {
    if (keyB < keyA) return Pair{keyB, keyA, b, a};
    return Pair{keyA, keyB, a, b};
  }

  /// Replaces the overlap set with `current` (any order, duplicates allowed)
  /// and appends this step's events to `out`. `current` is left empty, holding
  /// the old set's storage for the next step's pairs.
  void update(std::vector<Pair>& current, std::vector<Event>& out) {
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end(),
                              [](const Pair& x, const Pair& y) { return x.sameKeys(y); }),
                  current.end());
    entered_.clear();
    stayed_.clear();
    auto p = pairs_.begin();
    auto c = current.begin();
    while (p != pairs_.end() || c != current.end()) {
      if (c == current.end() || (p != pairs_.end() && *p < *c)) {
        out.push_back({ContactPhase::Exit, p->a, p->b});
        ++p;
      } else if (p == pairs_.end() || *c < *p) {
        entered_.push_back(*c++);
      } else {
        stayed_.push_back(*c++);
        ++p;
      }
    }
    for (const Pair& e : entered_) out.push_back({ContactPhase::Enter, e.a, e.b});
    for (const Pair& s : stayed_) out.push_back({ContactPhase::Stay, s.a, s.b});
    pairs_.swap(current);
    current.clear();
  }

  /// Drops every pair with this participant, reporting nothing.
  void forget(std::uint64_t key) {
    std::erase_if(pairs_, [key](const Pair& x) { return x.keyA == key || x.keyB == key; });
  }

  void clear() { pairs_.clear(); }
  const std::vector<Pair>& pairs() const { return pairs_; }

 private:
  std::vector<Pair> pairs_;  // sorted by keys
  std::vector<Pair> entered_, stayed_;  // scratch: a step allocates nothing once they have grown
};

}  // namespace tp
