// SPDX-License-Identifier: MIT
// The gate in front of the system's address opener.
#include "fuzz_support.h"
#include "platform/os/address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view address = tp::fuzz::text(data, size);
  const tp::os::AddressCheck check = tp::os::checkAddress(address);
  // What the gate lets through never holds a byte the opener could misread.
  if (check.accepted())
    for (unsigned char c : address)
      if (c <= ' ' || c >= 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\' || c == ';' || c == '|' || c == '$')
        __builtin_trap();
  (void)tp::os::isPackageId(address);
  (void)tp::os::storeDetailsAddress(address);
  (void)tp::os::alternativeStoreAddress(address);
  (void)tp::os::printable(address);
  return 0;
}
