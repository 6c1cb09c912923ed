// SPDX-License-Identifier: MIT
#include "monetisation/store_pages.h"

#include "platform/os/address.h"

namespace storepages {

// Builds both store links from the one kPackageId, leaving each address format to the platform
// helpers.
std::string androidStorePage() { return tp::os::storeDetailsAddress(kPackageId); }

std::string alternativeStorePage() { return tp::os::alternativeStoreAddress(kPackageId); }

}  // namespace storepages
