// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class Text;
}  // namespace tp

/// An on-screen countdown. Each activation starts it again from `levelTime`;
/// each frame while it counts, the seconds left shrink by the frame's scaled
/// duration (a time scale of 0 halts it) and `timerText` shows them as
/// minutes ":" seconds (see countdownText). The count goes on below zero;
/// nothing happens there. boolenbabled(false) halts it with its label as it
/// was; boolenbabled(true) resumes it.
///
/// Scene data: {"type": "MyTimer", "timerText": <Text>, "levelTime": 90}
class MyTimer : public tp::Component {
 public:
  tp::Ref<tp::Text> timerText;
  /// Seconds to count down from.
  float levelTime = 0;

  /// Halts (false) or resumes (true) the countdown.
  void boolenbabled(bool setbool);

  void onEnable() override;
  void update() override;
  static void bind(tp::Binder<MyTimer>& b);

 private:
  float textCount = 0;
  bool setval = true;
  float maxValue = 0;
};

/// The countdown's label for `secondsLeft`: whole minutes (cut towards zero),
/// ":", then the seconds left over (with the count's sign) rounded to a whole
/// number, halves away from zero, without padding: 65.3 gives "1:5", 59.6
/// gives "0:60", -3.2 gives "0:-3".
[[nodiscard]] std::string countdownText(float secondsLeft);
