// SPDX-License-Identifier: MIT
#include "probe.h"

namespace tp::test {
TP_REGISTER_COMPONENT(Probe);
}
