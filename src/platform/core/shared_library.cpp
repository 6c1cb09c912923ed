// SPDX-License-Identifier: MIT
#include "platform/core/shared_library.h"

#include <dlfcn.h>

namespace tp {

// Loads a library on demand and looks up names in it; the destructor closes it, so addresses
// obtained here must not be used afterwards.
SharedLibrary::~SharedLibrary() {
  if (handle_) dlclose(handle_);
}

bool SharedLibrary::open(const std::string& file) {
  // Once open, later calls succeed without looking at `file`.
  if (handle_) return true;
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) error_ = dlerror();
  return handle_ != nullptr;
}

void* SharedLibrary::address(const char* name) {
  if (!handle_) return nullptr;
  dlerror();
  void* at = dlsym(handle_, name);
  if (!at) error_ = std::string("no ") + name + " in the library";
  return at;
}

}  // namespace tp
