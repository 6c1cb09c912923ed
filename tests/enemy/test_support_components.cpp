// SPDX-License-Identifier: MIT
// The recording components that the shared gameplay fixtures' scenes use.
#include "interaction/zone_fixture.h"

namespace flowtest {
TP_REGISTER_COMPONENT(FlowRecorder);
}
namespace zonetest {
TP_REGISTER_COMPONENT(ZoneRecorder);
}
