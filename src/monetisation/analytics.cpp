// SPDX-License-Identifier: MIT
#include "monetisation/analytics.h"

#include "monetisation/swallow_failure.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/reflect/registry.h"
#include "platform/services/analytics_service.h"

tp::Ref<Analytics> Analytics::instance;

void Analytics::start() {
  tp::singleton::takeNewest(instance, *this);
  using tp::services::AnalyticsService;
  AnalyticsService::checkAndFixDependencies([](tp::services::DependencyStatus) {
    // Whatever the check says, the service is used as it is: it drops events
    // with one log line when it is not open.
    if (!AnalyticsService::initialized()) tp::log("analytics: the service is not open; events are dropped");
  });
}

void Analytics::Lumsby(std::string STRING) { tp::services::AnalyticsService::logEvent(STRING); }

void Analytics::send(const std::string& name) {
  swallowFailure("analytics event " + name, [&] { instance->Lumsby(name); });
}

void Analytics::bind(tp::Binder<Analytics>& b) { b.op("Lumsby", &Analytics::Lumsby); }

TP_REGISTER_COMPONENT(Analytics);
