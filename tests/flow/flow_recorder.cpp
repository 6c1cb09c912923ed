// SPDX-License-Identifier: MIT
#include "flow_fixture.h"

namespace flowtest {
// Registers FlowRecorder so that scene JSON can create it by type name.
TP_REGISTER_COMPONENT(FlowRecorder);
}
