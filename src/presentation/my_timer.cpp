// SPDX-License-Identifier: MIT
#include "presentation/my_timer.h"

#include <cmath>
#include <cstdio>

#include "platform/core/time.h"
#include "platform/reflect/registry.h"
#include "platform/ui/text.h"

std::string countdownText(float secondsLeft) {
  // Minutes as a double so that no count is too large to print; + 0.0 turns
  // the -0 of a count just below zero into 0.
  const double minutes = std::trunc(static_cast<double>(secondsLeft) / 60) + 0.0;
  const long seconds = std::lround(std::fmod(secondsLeft, 60.0f));
  char text[64];
  std::snprintf(text, sizeof text, "%.0f:%ld", minutes, seconds);
  return text;
}

void MyTimer::onEnable() {
  textCount = levelTime;
  maxValue = levelTime;
}

void MyTimer::update() {
  if (!setval) return;
  textCount -= static_cast<float>(tp::Time::deltaTime());
  timerText->text = countdownText(textCount);
}

void MyTimer::boolenbabled(bool setbool) { setval = setbool; }

void MyTimer::bind(tp::Binder<MyTimer>& b) {
  b.field("timerText", &MyTimer::timerText).field("levelTime", &MyTimer::levelTime);
  b.op("boolenbabled", &MyTimer::boolenbabled);
}

TP_REGISTER_COMPONENT(MyTimer);
