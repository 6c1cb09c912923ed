// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/sequence.h"
#include "platform/reflect/binder_fwd.h"

namespace tp {
class Text;
class Animator;
}  // namespace tp

/// The gameplay scene's dialogue panel: objectives, lines and messages are
/// typed into its label at 0.04 s per character of scaled time and, except
/// through ShowObjective, spoken. The panel is open while the bool "Open" of
/// its animator is true; the animator plays the opening and closing.
///
/// Nothing is stopped when a new text starts: two typing runs on the label
/// interleave and the one that ends last leaves its sentence; two timed
/// opens each close the panel at their own end.
///
/// Named sequences: "ShowDialog" (open, wait, close; started by name it keeps
/// the panel open for kDialogueSeconds) and "loadLetter" (typing).
///
/// Scene data: {"type": "DialogueManager", "Dialogue": <Text>,
///              "DialoguePanel": <object with an Animator>, "Sentence": "", "InfoBtn": null}
class DialogueManager : public tp::Component {
 public:
  /// Set on creation, overwriting any earlier manager.
  static tp::Ref<DialogueManager> instance;

  /// How long ShowDialoguePanel() keeps the panel open.
  static constexpr float kDialogueSeconds = 4;

  tp::Ref<tp::Text> Dialogue;
  std::string Sentence;
  tp::Ref<tp::GameObject> DialoguePanel;
  tp::Ref<tp::GameObject> InfoBtn;

  /// Opens (true) or closes (false) the panel.
  void ShowInfoPanel(bool b);
  /// Toggles the panel.
  void ShowInfoPanel();
  /// Opens the panel for `t` seconds of scaled time.
  void ShowInfoPanel(float t);
  /// Types `Objectives` into the label; no speech, the panel is not touched.
  void ShowObjective(std::string Objectives);
  /// Types and speaks `Objectives` and opens the panel for 4 seconds.
  void ShowObjectives(std::string Objectives);
  /// Opens the panel for kDialogueSeconds.
  void ShowDialoguePanel();
  /// Stops every timed open and closes the panel; typing goes on.
  void StopDialog();

  void awake() override;
  static void bind(tp::Binder<DialogueManager>& b);

 private:
  tp::Sequence ShowDialog(float t);
  tp::Sequence ShowDialogDefault() { return ShowDialog(kDialogueSeconds); }

  tp::Ref<tp::Animator> DialogueAnimator;
};
