// SPDX-License-Identifier: MIT
#include "platform/core/device_layer.h"

#include <filesystem>
#include <system_error>

#include "platform/core/shared_library.h"

namespace tp::devices {
namespace {

// Loads the device module on demand and hands out the one table of its parts. layer() tries the
// library only while a slot is empty and the library is not open; the parts' static initialisers
// run during that open and fill the table through slots().
SharedLibrary& module() {
  static SharedLibrary library;  // kept open to the end: the parts' code lives in it
  return library;
}

bool loadModule(std::string& error) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && module().open((self.parent_path() / kModuleName).string())) return true;
  if (module().open(kModuleName)) return true;
  error = "cannot load the window, sound and speech module: " + module().error();
  return false;
}

}  // namespace

// A local static is made on first use, so an initialiser in another file can fill its slot
// whatever the order of start-up.
DeviceLayer& slots() {
  static DeviceLayer layer;
  return layer;
}

const DeviceLayer& layer(std::string& error) {
  if (!slots().complete() && !module().isOpen() && loadModule(error) && !slots().complete())
    error = std::string(kModuleName) + " lacks some of the window, sound and speech parts";
  if (error.empty() && !slots().complete()) error = "this program has no window, sound or speech module";
  return slots();
}

}  // namespace tp::devices
