// SPDX-License-Identifier: MIT
#include "platform/core/guard.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace tp {

// Joins only the parts present: object Door, component Lock and callback awake give
// "Door/Lock.awake", without the component "Door/awake". If all are empty, the result is
// "callback".
std::string describe(const CallSite& site) {
  std::string out = site.object ? site.object->name() : std::string();
  if (site.component) out += (out.empty() ? "" : "/") + site.component->typeName();
  if (!site.callback.empty()) {
    if (!out.empty()) out += site.component ? "." : "/";
    out += site.callback;
  }
  return out.empty() ? std::string("callback") : out;
}

void reportCallbackError(const CallSite& site, std::string_view what) {
  error(describe(site) + ": " + std::string(what));
}

}  // namespace tp
