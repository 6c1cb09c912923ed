// SPDX-License-Identifier: MIT
#include "interaction/action_label.h"

TP_REGISTER_COMPONENT(ActionLabel);
