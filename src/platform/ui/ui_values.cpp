// SPDX-License-Identifier: MIT
#include "platform/ui/ui_values.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace tp {

// Lets a value within lo..hi, both ends included, through without a log line.
float clampLogged(float value, float lo, float hi, const Component& owner, std::string_view field) {
  if (value >= lo && value <= hi) return value;
  // NaN fails every comparison, so std::clamp would hand it back unchanged; it becomes `lo` here
  // instead.
  float clamped = std::isnan(value) ? lo : std::clamp(value, lo, hi);
  std::ostringstream line;
  line << owner.typeName() << " on '" << owner.node().path() << "': " << field << " " << value << " is outside "
       << lo << ".." << hi << "; using " << clamped;
  warning(line.str());
  return clamped;
}

}  // namespace tp
