// SPDX-License-Identifier: MIT
// Several runs share one process (the tests, the benches): what a run's
// services set up for it is given back when they stop, so that the next run
// starts as a fresh process would.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>

#include "app/app_setup.h"
#include "platform/os/reachability.h"
#include "platform/services/interstitial_network.h"

namespace {

namespace fs = std::filesystem;
using tp::os::NetworkReachability;
using tp::os::Reachability;

// Checks that a start and stop of the services gives back the reachability override and shuts the
// ad network. startAndStop runs one whole cycle and checks the state in between; the tests then
// look at what is left after the stop. The destructor clears the override and removes the data
// directory, so one case does not reach into the next.
class AppSetup : public ::testing::Test {
 protected:
  ~AppSetup() override {
    Reachability::clearOverride();
    fs::remove_all(dir);
  }
  void startAndStop(bool offline) {
    tp::app::startServices({dir, offline, false});
    // Checked before the stop, which gives the override back. An online run's status depends on
    // the machine, so it is not checked.
    if (offline) EXPECT_EQ(Reachability::status(), NetworkReachability::NotReachable) << "an offline run has no internet";
    EXPECT_TRUE(tp::services::InterstitialAdNetwork::initialized());
    tp::app::stopServices();
  }
  // The process id keeps test processes that run side by side out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("tp_app_setup_" + std::to_string(::getpid()));
};

struct Before {
  const char* name;
  std::optional<NetworkReachability> override;
};

class AppSetupOverrides : public AppSetup, public ::testing::WithParamInterface<Before> {};

TEST_P(AppSetupOverrides, AnOfflineRunGivesBackTheReachabilityItFound) {
  if (GetParam().override) Reachability::setOverride(*GetParam().override);
  startAndStop(true);
  // For "none" the expected value is nullopt: the stop has to clear the override, not leave some
  // status in its place.
  EXPECT_EQ(Reachability::currentOverride(), GetParam().override);
  startAndStop(false);
  EXPECT_EQ(Reachability::currentOverride(), GetParam().override) << "an online run leaves the override alone";
}

INSTANTIATE_TEST_SUITE_P(Table, AppSetupOverrides,
                         ::testing::Values(Before{"none", std::nullopt}, Before{"wifi", NetworkReachability::ViaWifi},
                                           Before{"carrier", NetworkReachability::ViaCarrier}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppSetup, StoppingShutsTheAdNetworkTheStartOpened) {
  startAndStop(false);
  // startAndStop has already seen the network initialized, so false here is the work of the stop.
  EXPECT_FALSE(tp::services::InterstitialAdNetwork::initialized());
}

}  // namespace
