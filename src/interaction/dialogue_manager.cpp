// SPDX-License-Identifier: MIT
#include "interaction/dialogue_manager.h"

#include "flow/require.h"
#include "interaction/letter_typing.h"
#include "interaction/speech.h"
#include "platform/anim/animator.h"
#include "platform/core/singleton.h"
#include "platform/reflect/registry.h"
#include "platform/ui/text.h"

// Drives one dialogue panel through its animator's "Open" flag and types text into it with a
// separate sequence. Typing and opening are independent: ShowObjective() only types, while
// ShowObjectives() types, speaks and opens the panel for a limited time. The panel's animator is
// cached in awake(), so the other calls must come after it.
tp::Ref<DialogueManager> DialogueManager::instance;

void DialogueManager::awake() {
  tp::singleton::takeNewest(instance, *this);
  DialogueAnimator = &requireComponent<tp::Animator>(*DialoguePanel);
}

// Sets the flag but leaves a running "ShowDialog" alone, so that sequence still closes the panel
// when its time is up.
void DialogueManager::ShowInfoPanel(bool b) { DialogueAnimator->setBool("Open", b); }

// Reads the state back from the animator, so no second copy of it can drift.
void DialogueManager::ShowInfoPanel() { DialogueAnimator->setBool("Open", !DialogueAnimator->getBool("Open")); }

void DialogueManager::ShowInfoPanel(float t) { startSequence("ShowDialog", ShowDialog(t)); }

tp::Sequence DialogueManager::ShowDialog(float t) {
  DialogueAnimator->setBool("Open", true);
  co_await tp::wait(t);
  DialogueAnimator->setBool("Open", false);
}

void DialogueManager::ShowObjective(std::string Objectives) {
  startSequence("loadLetter", loadLetter(Dialogue, std::move(Objectives)));
}

void DialogueManager::ShowObjectives(std::string Objectives) {
  // Passed as a copy, not moved, because the next line still speaks the same text.
  startSequence("loadLetter", loadLetter(Dialogue, Objectives));
  speakLine(Objectives);
  // The float literal matters: a plain 4 would be ambiguous between the bool and float overloads.
  ShowInfoPanel(4.0f);
}

// Starts the sequence by its registered name, which bind() ties to ShowDialogDefault, so no
// duration is passed.
void DialogueManager::ShowDialoguePanel() { startSequence("ShowDialog"); }

void DialogueManager::StopDialog() {
  // Stopping the sequence skips its own closing step, so the flag is cleared by hand afterwards.
  stopSequence("ShowDialog");
  DialogueAnimator->setBool("Open", false);
}

void DialogueManager::bind(tp::Binder<DialogueManager>& b) {
  b.field("Dialogue", &DialogueManager::Dialogue)
      .field("Sentence", &DialogueManager::Sentence)
      .field("DialoguePanel", &DialogueManager::DialoguePanel)
      .field("InfoBtn", &DialogueManager::InfoBtn);
  // The three overloads share one name and are told apart by argument type; the one without
  // arguments needs the cast to be picked.
  b.op<bool>("ShowInfoPanel", &DialogueManager::ShowInfoPanel)
      .op("ShowInfoPanel", static_cast<void (DialogueManager::*)()>(&DialogueManager::ShowInfoPanel))
      .op<float>("ShowInfoPanel", &DialogueManager::ShowInfoPanel)
      .op("ShowObjective", &DialogueManager::ShowObjective)
      .op("ShowObjectives", &DialogueManager::ShowObjectives)
      .op("ShowDialoguePanel", &DialogueManager::ShowDialoguePanel)
      .op("StopDialog", &DialogueManager::StopDialog);
  b.sequence("ShowDialog", &DialogueManager::ShowDialogDefault);
}

TP_REGISTER_COMPONENT(DialogueManager);
