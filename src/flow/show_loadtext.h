// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/sequence.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class Text;
}

/// Types `Sentence` into `Dialogue` letter by letter (0.1 s of scaled time
/// per letter) each time its object is activated, for loading screens and
/// other front-end text. When the sentence is complete and `show` is set, the
/// object's second child is shown.
///
/// Named sequence: "Showtext" (stopped when the object is deactivated).
///
/// Scene data: {"type": "showLoadtext", "Dialogue": <Text>, "Sentence": "...", "show": false}
class showLoadtext : public tp::Component {
 public:
  tp::Ref<tp::Text> Dialogue;
  std::string Sentence;
  bool show = false;

  void onEnable() override;
  static void bind(tp::Binder<showLoadtext>& b);

 private:
  tp::Sequence Showtext(std::string sentence);
};
