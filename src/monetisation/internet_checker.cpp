// SPDX-License-Identifier: MIT
#include "monetisation/internet_checker.h"

#include "platform/core/game_object.h"
#include "platform/os/quit.h"
#include "platform/os/reachability.h"
#include "platform/reflect/registry.h"

// Polls the network state each frame and mirrors it onto a panel. Because the panel is set both
// ways on each update, it also hides again when the connection returns, with no event to subscribe
// to.
void InternetChecker::update() {
  bool offline = tp::os::Reachability::status() == tp::os::NetworkReachability::NotReachable;
  internetCheckerPanel->setActive(offline);
}

void InternetChecker::ExitGame() { tp::os::requestQuit(); }

void InternetChecker::bind(tp::Binder<InternetChecker>& b) {
  b.field("internetCheckerPanel", &InternetChecker::internetCheckerPanel);
  b.op("ExitGame", &InternetChecker::ExitGame);
}

TP_REGISTER_COMPONENT(InternetChecker);
