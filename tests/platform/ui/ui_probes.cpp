// SPDX-License-Identifier: MIT
#include "ui_fixture.h"

namespace tp::test {

TP_REGISTER_COMPONENT(UiProbe);
TP_REGISTER_COMPONENT(ClickCounter);
TP_REGISTER_COMPONENT(ValueProbe);

}  // namespace tp::test
