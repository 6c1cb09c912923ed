// SPDX-License-Identifier: MIT
#include "interaction/zone_fixture.h"

namespace flowtest {
TP_REGISTER_COMPONENT(FlowRecorder);
}
namespace zonetest {
// Lets startWith's scene JSON create the recorder by type name.
TP_REGISTER_COMPONENT(ZoneRecorder);
}
