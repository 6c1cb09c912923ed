// SPDX-License-Identifier: MIT
#include "platform/os/reachability.h"

#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace tp::os {
namespace {

// Works out the network state from the Linux proc and sys files below a root directory. probe()
// collects the interfaces with a default route, classifies each by its sysfs entries, and reduces
// them to one answer. status() puts an override ahead of that and otherwise reuses a recent
// reading. Override, root and cached reading share one mutex, which is not recursive, so probe()
// and its helpers must not call the locking functions.
constexpr unsigned long kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned long kRouteReject = 0x0200;  // RTF_REJECT
constexpr auto kProbeInterval = std::chrono::seconds(1);

struct ReachabilityState {
  std::mutex mutex;
  std::optional<NetworkReachability> override;
  std::filesystem::path root = "/";
  std::optional<NetworkReachability> cached;
  std::chrono::steady_clock::time_point probedAt;
};

ReachabilityState& state() {
  static ReachabilityState s;
  return s;
}

// Text that is not a number gives 0, which leaves the up flag clear, so such a route is not
// counted.
unsigned long hexValue(const std::string& text) {
  try {
    return std::stoul(text, nullptr, 16);
  } catch (const std::exception&) {
    return 0;
  }
}

bool allZeros(const std::string& text) { return !text.empty() && text.find_first_not_of('0') == std::string::npos; }

/// Interfaces that carry a default route. Lines that do not parse are skipped.
std::vector<std::string> defaultRouteInterfaces(const std::filesystem::path& root) {
  std::vector<std::string> found;
  // IPv4: Iface Destination Gateway Flags RefCnt Use Metric Mask ...
  if (std::ifstream in(root / "proc/net/route"); in) {
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string iface, destination, gateway, flags, refCount, use, metric, mask;
      if (!(fields >> iface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) continue;
      // The mask must be zero as well, since a route with destination 0 and a non-zero mask covers
      // only part of the address space. Flags "0003" include the up bit; "0002" do not.
      if (allZeros(destination) && allZeros(mask) && (hexValue(flags) & kRouteUp)) found.push_back(iface);
    }
  }
  // IPv6: destination prefix-length source prefix-length next-hop metric refcount use flags device
  if (std::ifstream in(root / "proc/net/ipv6_route"); in) {
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use, flags, iface;
      if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refCount >> use >>
            flags >> iface))
        continue;
      unsigned long bits = hexValue(flags);
      // A reject route can be up and still carry nothing: flags "00000201" have both bits set and
      // are skipped.
      if (allZeros(destination) && allZeros(prefix) && (bits & kRouteUp) && !(bits & kRouteReject))
        found.push_back(iface);
    }
  }
  return found;
}

// Gives an empty string when the file is missing or empty.
std::string firstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

bool fileHasLine(const std::filesystem::path& file, std::string_view wanted) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (line == wanted) return true;
  return false;
}

/// What a default route through `iface` gives, or nothing when the link cannot carry it.
std::optional<NetworkReachability> classify(const std::filesystem::path& root, const std::string& iface) {
  // Loopback does not lead off the machine. The name becomes a path component below, so a slash or
  // a leading dot, which could point outside the interface's directory, rules it out.
  if (iface == "lo" || iface.empty() || iface.find('/') != std::string::npos || iface.starts_with(".")) return {};
  std::filesystem::path dir = root / "sys/class/net" / iface;
  std::error_code ec;
  // The error_code overload keeps a failed lookup from throwing. Without an operstate file, or
  // with a value not listed here such as "unknown", the link still counts as usable.
  if (std::filesystem::exists(dir / "operstate", ec)) {
    std::string operstate = firstLine(dir / "operstate");
    if (operstate == "down" || operstate == "dormant" || operstate == "lowerlayerdown" || operstate == "notpresent")
      return {};
  }
  if (std::filesystem::exists(dir / "wireless", ec) || std::filesystem::exists(dir / "phy80211", ec))
    return NetworkReachability::ViaWifi;
  // Either the device type or the name is enough, so "rmnet0" counts as carrier even without a
  // uevent file.
  if (fileHasLine(dir / "uevent", "DEVTYPE=wwan") || iface.starts_with("wwan") || iface.starts_with("rmnet") ||
      iface.starts_with("ccmni"))
    return NetworkReachability::ViaCarrier;
  return NetworkReachability::ViaWifi;  // ethernet and other local links
}

}  // namespace

std::string_view toString(NetworkReachability reachability) {
  switch (reachability) {
    case NetworkReachability::ViaWifi: return "ViaWifi";
    case NetworkReachability::ViaCarrier: return "ViaCarrier";
    default: return "NotReachable";
  }
}

NetworkReachability Reachability::probe(const std::filesystem::path& root) {
  bool carrier = false;
  for (const std::string& iface : defaultRouteInterfaces(root)) {
    std::optional<NetworkReachability> kind = classify(root, iface);
    // An empty kind equals neither value, so unusable links fall through. A carrier link is only
    // remembered, because a later interface may still be a local one.
    if (kind == NetworkReachability::ViaWifi) return *kind;  // a local network wins, as on phones
    if (kind == NetworkReachability::ViaCarrier) carrier = true;
  }
  return carrier ? NetworkReachability::ViaCarrier : NetworkReachability::NotReachable;
}

NetworkReachability Reachability::status() {
  // The lock is held through the probe, so callers arriving together wait and share one reading.
  std::lock_guard lock(state().mutex);
  ReachabilityState& s = state();
  if (s.override) return *s.override;
  auto now = std::chrono::steady_clock::now();
  // A reading is reused for under a second: one taken at 0 s still serves at 0.9 s and is replaced
  // from 1.0 s on. The steady clock keeps this unaffected by changes to the system time.
  if (!s.cached || now - s.probedAt >= kProbeInterval) {
    s.cached = probe(s.root);
    s.probedAt = now;
  }
  return *s.cached;
}

void Reachability::setOverride(NetworkReachability reachability) {
  std::lock_guard lock(state().mutex);
  state().override = reachability;
}

void Reachability::clearOverride() {
  std::lock_guard lock(state().mutex);
  // The cached reading is left alone, so status() may return one taken before the override if it
  // is still under a second old.
  state().override.reset();
}

std::optional<NetworkReachability> Reachability::currentOverride() {
  std::lock_guard lock(state().mutex);
  return state().override;
}

void Reachability::setSystemRoot(const std::filesystem::path& root) {
  std::lock_guard lock(state().mutex);
  state().root = root;
  // The old reading describes the previous root, so the next status() without an override must
  // probe again.
  state().cached.reset();
}

}  // namespace tp::os
