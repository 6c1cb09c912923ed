// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/reachability.h"

namespace tp::os {
namespace {

namespace fs = std::filesystem;

// Checks how network reachability is worked out from routing tables and interface descriptions.
// FakeSystem writes those files under a temporary folder, and the probe reads them with that
// folder as its root, so the machine's real network plays no part. The table test calls probe
// directly; the later fixture tests go through status, which adds an override and a cached answer
// kept outside the test objects.
const char* kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// An all-zero destination together with an all-zero mask makes this a default route. The flags can
// be replaced: "0002" lacks the low bit set in "0003" and gives the case of a route that is not
// up.
std::string ipv4Default(const std::string& iface, const std::string& flags = "0003") {
  return iface + "\t00000000\t0101A8C0\t" + flags + "\t0\t0\t100\t00000000\t0\t0\t0\n";
}
// Has a destination and mask of its own, so it must not count as a way out even though its
// interface is up.
std::string ipv4Subnet(const std::string& iface) {
  return iface + "\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
}
// This table has no header line; the flags are the last field but one and the interface name comes
// last.
std::string ipv6Default(const std::string& iface, const std::string& flags = "00000003") {
  return "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
         "fe800000000000000000000000000001 00000400 00000001 00000000 " + flags + " " + iface + "\n";
}
// The kernel's own "unreachable" IPv6 default through lo, present on every machine.
const std::string kIpv6RejectOnLo =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";

/// A fake system root: routing tables and interface descriptions.
class FakeSystem {
 public:
  // Only proc/net is made here. A test without interface() therefore has no sys/class/net at all,
  // as in the loopback case.
  FakeSystem() {
    root = fs::temp_directory_path() /
           ("tp_os_net_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(root / "proc/net");
  }
  ~FakeSystem() { fs::remove_all(root); }
  void routes(const std::string& ipv4Lines, const std::string& ipv6Lines = "") {
    // Each call rewrites both files, so leaving out the IPv6 text empties that table instead of
    // keeping the old one.
    write(root / "proc/net/route", kRouteHeader + ipv4Lines);
    write(root / "proc/net/ipv6_route", ipv6Lines);
  }
  /// kind: "ethernet", "wifi" or "wwan".
  void interface(const std::string& name, const std::string& kind, const std::string& operstate = "up") {
    fs::path dir = root / "sys/class/net" / name;
    fs::create_directories(dir);
    write(dir / "operstate", operstate + "\n");
    if (kind == "wifi") fs::create_directories(dir / "wireless");
    // Wifi is marked by a "wireless" folder and mobile data by the DEVTYPE line; ethernet has
    // neither mark.
    write(dir / "uevent", "INTERFACE=" + name + "\n" + (kind == "wwan" ? "DEVTYPE=wwan\n" : ""));
  }
  fs::path root;

 private:
  // The stream is a temporary, so it is flushed and closed at the end of the statement and a probe
  // that follows reads the full text. The folder must already exist.
  static void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
};

struct RouteCase {
  const char* behaviour;
  std::vector<std::pair<std::string, std::string>> interfaces;  // name, kind
  std::string ipv4;
  std::string ipv6;
  NetworkReachability expected;
};

TEST(Reachability, ProbeReadsTheDefaultRouteAndItsLink) {
  // Ethernet is reported as ViaWifi, the value for links that are not mobile data. With both kinds
  // present wifi wins although the mobile route is listed first, so the order of lines does not
  // decide.
  const std::vector<RouteCase> cases = {
      {"no default route", {{"eth0", "ethernet"}}, ipv4Subnet("eth0"), kIpv6RejectOnLo,
       NetworkReachability::NotReachable},
      {"ethernet default route", {{"eth0", "ethernet"}}, ipv4Subnet("eth0") + ipv4Default("eth0"), "",
       NetworkReachability::ViaWifi},
      {"wifi default route", {{"wlan0", "wifi"}}, ipv4Default("wlan0"), "", NetworkReachability::ViaWifi},
      {"mobile data default route", {{"wwan0", "wwan"}}, ipv4Default("wwan0"), "", NetworkReachability::ViaCarrier},
      {"wifi wins over mobile data", {{"wwan0", "wwan"}, {"wlan0", "wifi"}},
       ipv4Default("wwan0") + ipv4Default("wlan0"), "", NetworkReachability::ViaWifi},
      {"route that is not up", {{"eth0", "ethernet"}}, ipv4Default("eth0", "0002"), "",
       NetworkReachability::NotReachable},
      {"default route through loopback", {}, ipv4Default("lo"), kIpv6RejectOnLo, NetworkReachability::NotReachable},
      {"IPv6-only default route", {{"eth0", "ethernet"}}, "", ipv6Default("eth0"), NetworkReachability::ViaWifi},
      {"IPv6 reject route", {{"eth0", "ethernet"}}, "", ipv6Default("eth0", "00200201"),
       NetworkReachability::NotReachable},
      {"garbage lines", {{"eth0", "ethernet"}}, "eth0 zz\n\n\t\t\nnonsense\n", "1 2 3\n",
       NetworkReachability::NotReachable},
      {"interface name that leaves the folder", {}, ipv4Default("../../x"), "", NetworkReachability::NotReachable},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.behaviour);
    // Built anew for each case, so interfaces from one row cannot leak into the next; the folder
    // is removed at the end of the pass.
    FakeSystem system;
    for (const auto& [name, kind] : c.interfaces) system.interface(name, kind);
    system.routes(c.ipv4, c.ipv6);
    EXPECT_EQ(Reachability::probe(system.root), c.expected);
  }
}

TEST(Reachability, LinkThatIsDownCarriesNoDefaultRoute) {
  FakeSystem system;
  // The route is the same one that counts as reachable in the table test; only the "down" state
  // differs.
  system.interface("eth0", "ethernet", "down");
  system.routes(ipv4Default("eth0"));
  EXPECT_EQ(Reachability::probe(system.root), NetworkReachability::NotReachable);
}

TEST(Reachability, MissingRoutingTablesMeanNotReachable) {
  EXPECT_EQ(Reachability::probe("/tp-no-such-root"), NetworkReachability::NotReachable);
}

class ReachabilityStatusTest : public ::testing::Test {
 protected:
  // Runs before the system member is destroyed, so the root points back to "/" before the fake
  // folder is deleted.
  void TearDown() override {
    Reachability::clearOverride();
    Reachability::setSystemRoot("/");
  }
  FakeSystem system;
};

TEST_F(ReachabilityStatusTest, OverrideWinsOverTheSystemUntilCleared) {
  system.interface("eth0", "ethernet");
  system.routes(ipv4Default("eth0"));
  Reachability::setSystemRoot(system.root);
  EXPECT_EQ(Reachability::status(), NetworkReachability::ViaWifi);
  for (NetworkReachability forced :
       {NetworkReachability::NotReachable, NetworkReachability::ViaCarrier, NetworkReachability::ViaWifi}) {
    Reachability::setOverride(forced);
    EXPECT_EQ(Reachability::status(), forced);
    EXPECT_EQ(Reachability::currentOverride(), forced);
  }
  // The loop ends with ViaWifi forced, which is also the system's own answer. Forcing NotReachable
  // first makes the effect of clearing visible.
  Reachability::setOverride(NetworkReachability::NotReachable);
  Reachability::clearOverride();
  EXPECT_EQ(Reachability::currentOverride(), std::nullopt);
  EXPECT_EQ(Reachability::status(), NetworkReachability::ViaWifi);
}

// Setting the same root a second time must be enough to force a new probe, even though the path
// has not changed.
TEST_F(ReachabilityStatusTest, StatusKeepsItsAnswerBetweenProbes) {
  system.interface("eth0", "ethernet");
  system.routes(ipv4Default("eth0"));
  Reachability::setSystemRoot(system.root);
  EXPECT_EQ(Reachability::status(), NetworkReachability::ViaWifi);
  system.routes("");  // the cable is pulled; the cached answer stands until the next probe
  EXPECT_EQ(Reachability::status(), NetworkReachability::ViaWifi);
  Reachability::setSystemRoot(system.root);  // drops the cache
  EXPECT_EQ(Reachability::status(), NetworkReachability::NotReachable);
}

}  // namespace
}  // namespace tp::os
