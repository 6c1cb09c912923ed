// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tp::os {

/// Longest address we hand to the system (longer ones are refused).
inline constexpr std::size_t kMaxAddressLength = 2048;

/// The verdict on an address: empty `refusal` means it may be opened.
struct AddressCheck {
  std::string refusal;  ///< why it was refused, for the log line
  bool accepted() const { return refusal.empty(); }
};

/// Decides whether `address` may be opened outside the app. Accepted forms:
/// - `http://host[:port][/path][?query][#fragment]` and the same with `https`, where the host
///   is a DNS name or dotted address (letters, digits, '-', '.'), no user part, and the rest
///   uses only letters, digits and `-._~:/?#@&=+,%` (with '%' starting two hex digits);
/// - the alternative store's app link exactly as alternativeStoreAddress() builds it.
/// Everything else is refused: other schemes, whitespace, control or non-ASCII bytes, quotes,
/// backslashes, shell metacharacters such as `;|$()<>*!` (none is in the set above), and
/// addresses longer than kMaxAddressLength. The set is narrower than what addresses may
/// legally hold: the system's opener is itself a script, so we hand it nothing it could
/// misread.
AddressCheck checkAddress(std::string_view address);

/// True for a package identifier such as "com.example.game": two or more dot-separated
/// segments of letters, digits and '_', each starting with a letter; at most 255 characters.
bool isPackageId(std::string_view packageId);

/// The Android app store's details page of `packageId`:
/// "https://play.google.com/store/apps/details?id=<packageId>". Empty when the identifier is
/// not a package identifier (see isPackageId).
std::string storeDetailsAddress(std::string_view packageId);

/// The alternative store's app link of `packageId`: "amzn://apps/android?p=<packageId>".
/// Empty when the identifier is not a package identifier.
std::string alternativeStoreAddress(std::string_view packageId);

/// A printable, shortened copy of untrusted text for log lines (control bytes escaped).
std::string printable(std::string_view text, std::size_t maxLength = 80);

}  // namespace tp::os
