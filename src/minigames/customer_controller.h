// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/reflect/binder_fwd.h"

/// Swaps a customer between its normal form (`customers`) and its scanning
/// form (`scanCustomers`, index for index).
class CustomerController : public tp::Component {
 public:
  std::vector<tp::Ref<tp::GameObject>> customers;
  std::vector<tp::Ref<tp::GameObject>> scanCustomers;

  /// Shows the scanning form of customer `n`.
  void custOnoff(int n);
  /// Shows the normal form of customer `n` and sends it back to "idle".
  void scanning(int n);

  static void bind(tp::Binder<CustomerController>& b);
};
