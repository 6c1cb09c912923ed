// SPDX-License-Identifier: MIT
#include "interaction/dialogue.h"

#include "interaction/dialogue_manager.h"
#include "interaction/speech.h"
#include "platform/reflect/registry.h"

void Dialogue::onEnable() {
  DialogueManager::instance->ShowInfoPanel(true);
  DialogueManager::instance->ShowObjective(line);
  speakLine(line);
}

void Dialogue::onDisable() {
  // The panel may already be gone when the scene is unloading.
  if (DialogueManager::instance && DialogueManager::instance->DialoguePanel) DialogueManager::instance->ShowInfoPanel(false);
}

void Dialogue::bind(tp::Binder<Dialogue>& b) { b.field("_Dialogue", &Dialogue::line); }

TP_REGISTER_COMPONENT(Dialogue);
