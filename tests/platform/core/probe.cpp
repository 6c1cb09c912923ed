// SPDX-License-Identifier: MIT
#include "holder.h"

namespace tp::test {
// Registers both test components in one source file, not in their headers.
TP_REGISTER_COMPONENT(Probe);
TP_REGISTER_COMPONENT(Holder);
}
