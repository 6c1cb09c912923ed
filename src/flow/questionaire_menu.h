// SPDX-License-Identifier: MIT
#pragma once
#include "platform/core/component.h"
#include "platform/core/sequence.h"
#include "platform/reflect/binder_fwd.h"

/// The "Questionaire" scene's controller: a short question for the player
/// and the way back to the main menu. Answers are not kept anywhere; they
/// only thank the player.
///
/// Scene data: {"type": "QuestionaireMenu", "loading": <object>, "thanks": <object>}
class QuestionaireMenu : public tp::Component {
 public:
  tp::Ref<tp::GameObject> loading;
  /// Shown once an answer is given.
  tp::Ref<tp::GameObject> thanks;

  /// Takes answer `choice` (the answer buttons pass 1 to 3).
  void Answer(int choice);
  /// Back to the main menu behind the loading screen (time runs again first).
  void BackToMenu();

  static void bind(tp::Binder<QuestionaireMenu>& b);

 private:
  tp::Sequence loadScene();
};
