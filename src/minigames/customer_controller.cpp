// SPDX-License-Identifier: MIT
#include "minigames/customer_controller.h"

#include "flow/require.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/reflect/registry.h"

// Switches objects in two parallel lists so that one of a pair goes off as its partner comes on.
// The index has to be valid in both lists: at throws std::out_of_range otherwise, and by the time
// the second lookup fails the first object has already been switched.
void CustomerController::custOnoff(int n) {
  customers.at(n)->setActive(false);
  scanCustomers.at(n)->setActive(true);
}

void CustomerController::scanning(int n) {
  tp::GameObject& customer = *customers.at(n);
  customer.setActive(true);
  scanCustomers.at(n)->setActive(false);
  requireComponent<tp::Animator>(customer).setTrigger("idle");
}

void CustomerController::bind(tp::Binder<CustomerController>& b) {
  b.field("customers", &CustomerController::customers).field("scanCustomers", &CustomerController::scanCustomers);
  b.op("custOnoff", &CustomerController::custOnoff).op("scanning", &CustomerController::scanning);
}

TP_REGISTER_COMPONENT(CustomerController);
