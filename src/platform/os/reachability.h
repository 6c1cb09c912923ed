// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace tp::os {

/// How the internet can be reached. ViaWifi covers every local network (wifi, ethernet);
/// ViaCarrier is a mobile data link.
enum class NetworkReachability { NotReachable, ViaWifi, ViaCarrier };

std::string_view toString(NetworkReachability reachability);

/// Internet reachability as the platform reports it. The check sends nothing: it looks for
/// a default route (IPv4 or IPv6) through an interface that is not down, in the kernel's
/// routing tables under /proc/net, and asks /sys/class/net what kind of link that is. It is
/// cheap (two small procfs reads) and done at most once a second, so status() never blocks
/// a frame. Sim runs and tests set an override, which wins over the system.
class Reachability {
 public:
  /// The override if one is set, else the system's answer (cached for up to a second).
  static NetworkReachability status();

  static void setOverride(NetworkReachability reachability);
  static void clearOverride();
  static std::optional<NetworkReachability> currentOverride();

  /// Reads the routing tables now, with every system path under `root`
  /// (root/proc/net/route, root/proc/net/ipv6_route, root/sys/class/net/<interface>/...).
  static NetworkReachability probe(const std::filesystem::path& root = "/");

  /// Where status() probes from ("/" unless a test says otherwise); drops the cached answer.
  static void setSystemRoot(const std::filesystem::path& root);
};

}  // namespace tp::os
