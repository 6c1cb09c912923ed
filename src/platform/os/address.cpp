// SPDX-License-Identifier: MIT
#include "platform/os/address.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace tp::os {
namespace {

// Decides whether an address may be handed to the system, builds the two store links, and shortens
// text for log lines. checkAddress runs the whole-string tests first, then sends http and https
// addresses to checkWebAddress, which splits off the authority and checks it and the remainder
// separately. The string-returning checkers give a reason for refusal, and an empty string means
// they found none, so the first non-empty reason ends the check. Nothing is kept between calls.
constexpr std::string_view kStoreDetailsPrefix = "https://play.google.com/store/apps/details?id=";
constexpr std::string_view kAlternativeStorePrefix = "amzn://apps/android?p=";

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    // The casts matter because std::tolower is undefined for negative char values.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

/// Bytes that never belong in an address we open, whatever its form.
std::string badByte(std::string_view address) {
  for (unsigned char c : address) {
    if (c < 0x20 || c == 0x7f) return "it contains a control character";
    if (c == ' ') return "it contains whitespace";
    if (c >= 0x80) return "it contains a non-ASCII byte";
  }
  return {};
}

/// Host: dot-separated labels of letters, digits and '-', no label empty or starting or ending
/// with '-'. Port: 1 to 5 digits, at most 65535.
std::string checkAuthority(std::string_view authority) {
  // Tested before the colon split, since in "user:pw@host" the text after the colon would
  // otherwise be reported as a bad port.
  if (authority.find('@') != std::string_view::npos) return "it names a user";
  std::string_view host = authority;
  if (auto colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    std::string_view port = authority.substr(colon + 1);
    // The length and digit tests come first, so std::stoi sees one to five digits and can neither
    // throw nor overflow. A second colon, as in "a:1:2", fails the digit test.
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), isDigit) ||
        std::stoi(std::string(port)) > 65535)
      return "its port is not a number up to 65535";
  }
  if (host.empty()) return "it has no host";
  if (host.size() > 253) return "its host is too long";
  std::size_t start = 0;
  // The <= gives a host ending in a dot one more round with an empty label.
  while (start <= host.size()) {
    std::size_t end = host.find('.', start);
    if (end == std::string_view::npos) end = host.size();
    std::string_view label = host.substr(start, end - start);
    // For "a.b." the last round has start 4 and end 4, the host's size, and stops here. In "a.."
    // the empty label ends before the host does, and in "." start is 0, so both are refused below.
    if (label.empty() && end == host.size() && start > 0) break;  // one trailing dot is fine
    if (label.empty() || label.size() > 63) return "its host has an empty or over-long label";
    for (char c : label)
      if (!isAlpha(c) && !isDigit(c) && c != '-') return "its host holds a character outside a-z, 0-9, '-', '.'";
    if (label.front() == '-' || label.back() == '-') return "a label of its host starts or ends with '-'";
    start = end + 1;
  }
  return {};
}

bool isRestCharacter(char c) {
  if (isAlpha(c) || isDigit(c)) return true;
  switch (c) {
    case '-': case '.': case '_': case '~': case ':': case '/': case '?': case '#':
    case '@': case '&': case '=': case '+': case ',': case '%':
      return true;
    default:
      return false;
  }
}

std::string checkRest(std::string_view rest) {
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    // Quotes are outside the allowed set anyway; testing them first only gives a clearer reason.
    if (c == '"' || c == '\'' || c == '`') return "it contains a quote";
    // The character can go into the message as it is, because checkAddress has already run badByte
    // and refused control and non-ASCII bytes.
    if (!isRestCharacter(c)) return std::string("it contains the character '") + c + "'";
    // Both digits must lie inside this piece: "%4" at its end is refused, "%41" passes.
    if (c == '%' && (i + 2 >= rest.size() || !isHex(rest[i + 1]) || !isHex(rest[i + 2])))
      return "a '%' is not followed by two hex digits";
  }
  return {};
}

std::string checkWebAddress(std::string_view address) {
  std::size_t schemeLength = startsWithNoCase(address, "https://") ? 8 : 7;
  std::string_view afterScheme = address.substr(schemeLength);
  // For "host:80/a?b" the authority is the first 7 characters and the remainder is "/a?b".
  std::size_t authorityEnd = afterScheme.find_first_of("/?#");
  if (authorityEnd == std::string_view::npos) authorityEnd = afterScheme.size();
  std::string_view authority = afterScheme.substr(0, authorityEnd);
  // Quotes and other stray characters in the host get the same clear reason as elsewhere.
  if (std::string reason = checkRest(authority); !reason.empty()) return reason;
  if (std::string reason = checkAuthority(authority); !reason.empty()) return reason;
  return checkRest(afterScheme.substr(authorityEnd));
}

}  // namespace

bool isPackageId(std::string_view packageId) {
  if (packageId.empty() || packageId.size() > 255) return false;
  int segments = 0;
  std::size_t start = 0;
  // The <= makes a trailing dot yield an empty segment, so "a.b." is refused here, unlike a host
  // name.
  while (start <= packageId.size()) {
    std::size_t end = packageId.find('.', start);
    if (end == std::string_view::npos) end = packageId.size();
    std::string_view segment = packageId.substr(start, end - start);
    if (segment.empty() || !isAlpha(segment.front())) return false;
    for (char c : segment)
      if (!isAlpha(c) && !isDigit(c) && c != '_') return false;
    ++segments;
    start = end + 1;
  }
  return segments >= 2;
}

std::string storeDetailsAddress(std::string_view packageId) {
  if (!isPackageId(packageId)) return {};
  return std::string(kStoreDetailsPrefix) + std::string(packageId);
}

std::string alternativeStoreAddress(std::string_view packageId) {
  if (!isPackageId(packageId)) return {};
  return std::string(kAlternativeStorePrefix) + std::string(packageId);
}

AddressCheck checkAddress(std::string_view address) {
  if (address.empty()) return {"it is empty"};
  if (address.size() > kMaxAddressLength)
    return {"it is longer than " + std::to_string(kMaxAddressLength) + " characters"};
  if (std::string reason = badByte(address); !reason.empty()) return {reason};
  if (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://"))
    return {checkWebAddress(address)};
  // Matched with exact case, unlike the web schemes, because only the form that
  // alternativeStoreAddress() builds is accepted.
  if (address.starts_with(kAlternativeStorePrefix)) {
    if (isPackageId(address.substr(kAlternativeStorePrefix.size()))) return {};
    return {"its store link does not end in a package identifier"};
  }
  return {"only http, https and store app links are opened"};
}

std::string printable(std::string_view text, std::size_t maxLength) {
  std::string out;
  for (unsigned char c : text) {
    // The limit is tested before each input byte, so the result can exceed maxLength: at 79 of 80
    // an escape makes 83, and "..." then makes 86.
    if (out.size() >= maxLength) {
      out += "...";
      break;
    }
    // The backslash is escaped too, so a literal "\x0a" in the text cannot be mistaken for an
    // escaped newline.
    if (c < 0x20 || c >= 0x7f || c == '\\') {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace tp::os
