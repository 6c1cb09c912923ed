// SPDX-License-Identifier: MIT
#include "platform/core/ref.h"

#include <cxxabi.h>

#include <cstdlib>

namespace tp {

// Makes a type name readable for messages: "tp::Node" becomes "Node", and a name that cannot be
// demangled comes back as given.
std::string demangledTypeName(const char* mangled) {
  int status = 0;
  char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : mangled;
  std::free(name);
  if (out.rfind("tp::", 0) == 0) out.erase(0, 4);
  return out;
}

}  // namespace tp
