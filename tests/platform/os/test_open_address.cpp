// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/os/address.h"
#include "platform/os/launcher.h"

namespace tp::os {
namespace {

// Checks which addresses may be opened, what is handed to the launcher and what is logged on
// refusal or failure. One table of addresses with verdicts feeds two tests, one walking the
// accepted rows and the other the refused ones. Both go through openAddress with a recording
// launcher installed by the fixture, so no browser starts. The later tests cover the store address
// builders, the swapping of launchers and a launcher that starts real processes.
struct AddressCase {
  std::string address;
  bool accepted;
};

const std::string kLongPath = "https://example.com/" + std::string(kMaxAddressLength - 20, 'a');

const AddressCase kAddressCases[] = {
    // accepted
    {"http://example.com", true},
    {"https://example.com/privacy-policy.html", true},
    {"HTTPS://Example.COM/a?b=c&d=e#top", true},
    {"https://example.com:8080/a%20b/c_d~e.f", true},
    {"http://192.168.0.1/", true},
    {"http://example.com./", true},
    {"https://medium.com/@maker?tab=apps,games+more", true},
    {"https://play.google.com/store/apps/details?id=com.example.game", true},
    {"amzn://apps/android?p=com.example.game", true},
    {kLongPath, true},  // exactly the longest allowed
    // refused: other schemes and malformed starts
    {"", false},
    {"javascript:alert(1)", false},
    {"file:///etc/passwd", false},
    {"ftp://example.com/", false},
    {"market://details?id=com.example.game", false},
    {"mailto:someone@example.com", false},
    {"http:/example.com", false},
    {"-http://example.com", false},
    {"example.com", false},
    // refused: whitespace, control bytes, quotes, shell characters
    {"http://x y", false},
    {"http://a\"b", false},
    {"http://a;rm", false},
    {"https://example.com/\nrm -rf ~", false},
    {"https://example.com/\tx", false},
    {std::string("http://a\0b", 10), false},
    {"http://example.com/a'b", false},
    {"http://example.com/`id`", false},
    {"http://example.com/$(id)", false},
    {"http://example.com/a|b", false},
    {"http://example.com/a>b", false},
    {"http://example.com/a\\b", false},
    {"http://example.com/a*b", false},
    {"http://example.com/a!b", false},
    {"http://example.com/\x7f", false},
    {"http://ex\xc3\xa4mple.com/", false},
    // refused: bad hosts, ports and escapes
    {"http://", false},
    {"http:///path", false},
    {"http://user@example.com/", false},
    {"http://-example.com/", false},
    {"http://exa..mple.com/", false},
    {"http://exa_mple.com/", false},
    {"http://[::1]/", false},
    {"http://example.com:/", false},
    {"http://example.com:99999/", false},
    {"http://example.com/%zz", false},
    {"http://example.com/%4", false},
    // refused: store links not exactly in the form we build
    {"amzn://apps/android?p=", false},
    {"amzn://apps/android?p=com.example;rm", false},
    {"amzn://apps/android?p=com.example.game&x=1", false},
    {"amzn://apps/android?p=game", false},
    {"amzn://apps/other?p=com.example.game", false},
    // refused: too long
    {kLongPath + "a", false},
};

class OpenAddressTest : public ::testing::Test {
 protected:
  // Shared with the installed launcher, so a test can read the calls or set a failure while
  // openAddress uses the same object. It must stay above scoped, whose initialiser reads it.
  std::shared_ptr<RecordingLauncher> recorder = std::make_shared<RecordingLauncher>();
  ScopedLauncher scoped{recorder};
  ScopedLogCapture log;
};

TEST_F(OpenAddressTest, AcceptedAddressesReachTheLauncherAsExactlyTwoArguments) {
  for (const AddressCase& c : kAddressCases) {
    if (!c.accepted) continue;
    // Cut to 80 characters so the longest address does not flood a failure message.
    SCOPED_TRACE(c.address.substr(0, 80));
    // The recorder lives through the whole loop; without clearing, the count of one below would
    // fail from the second address on.
    recorder->calls.clear();
    EXPECT_TRUE(checkAddress(c.address).accepted()) << checkAddress(c.address).refusal;
    EXPECT_TRUE(openAddress(c.address));
    ASSERT_EQ(recorder->calls.size(), 1u);
    EXPECT_EQ(recorder->calls[0], (std::vector<std::string>{"xdg-open", c.address}));
  }
}

TEST_F(OpenAddressTest, RefusedAddressesStartNothingAndLogOneWarning) {
  for (const AddressCase& c : kAddressCases) {
    if (c.accepted) continue;
    // Some refused rows hold control bytes, so the trace prints them in escaped form.
    SCOPED_TRACE(printable(c.address));
    // This capture starts anew for each row and sees both calls below, so the single line also
    // shows that checkAddress logs nothing itself.
    ScopedLogCapture lines;
    EXPECT_FALSE(checkAddress(c.address).accepted());
    EXPECT_FALSE(openAddress(c.address));
    // Never cleared in this test, so a launch by an earlier row would show up here as well.
    EXPECT_TRUE(recorder->calls.empty());
    ASSERT_EQ(lines.sink().lines.size(), 1u);
    EXPECT_EQ(lines.sink().lines[0].level, LogLevel::Warning);
    EXPECT_TRUE(lines.contains("open address refused"));
  }
}

TEST_F(OpenAddressTest, RefusalLogLineShowsControlBytesEscaped) {
  openAddress("https://example.com/\nrm");
  ASSERT_EQ(log.sink().lines.size(), 1u);
  // A raw newline would split one log entry into two lines, letting an address write what looks
  // like an entry of its own.
  EXPECT_EQ(log.sink().lines[0].text.find('\n'), std::string::npos);
  EXPECT_TRUE(log.contains("\\x0a"));
}

TEST_F(OpenAddressTest, LauncherFailureIsReportedInOneWarning) {
  // The address used here passes the check, so the one warning can only come from the launcher's
  // failure.
  recorder->failure = "no opener";
  EXPECT_FALSE(openAddress("https://example.com/"));
  ASSERT_EQ(log.sink().lines.size(), 1u);
  EXPECT_EQ(log.sink().lines[0].level, LogLevel::Warning);
  EXPECT_TRUE(log.contains("no opener"));
}

TEST(StoreAddresses, BuildersProduceTheFormsTheCheckAccepts) {
  EXPECT_EQ(storeDetailsAddress("com.example.game"), "https://play.google.com/store/apps/details?id=com.example.game");
  EXPECT_EQ(alternativeStoreAddress("com.example.game"), "amzn://apps/android?p=com.example.game");
  // An upper-case letter, a digit and an underscore are all allowed in an identifier, and the
  // check must agree with the builders on that.
  EXPECT_TRUE(checkAddress(storeDetailsAddress("com.Example.game_2")).accepted());
  EXPECT_TRUE(checkAddress(alternativeStoreAddress("com.Example.game_2")).accepted());
}

TEST(StoreAddresses, BuildersRefuseWhatIsNotAPackageIdentifier) {
  // The samples include a single part, an empty middle part, a leading digit, a trailing dot, a
  // space, a shell character and an extra query parameter.
  for (std::string_view bad : {"", "game", "com..game", "1com.game", "com.game.", "com.ga me", "com.game;rm",
                               "com.game&x=1", "com/game"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(storeDetailsAddress(bad), "");
    EXPECT_EQ(alternativeStoreAddress(bad), "");
  }
}

// A plain TEST without the fixture, so it sees the launcher that is in place when nobody has
// installed one.
TEST(Launchers, TheDefaultLauncherOnlyRecords) {
  // Nothing in tests or sim may start a browser unless a launcher is installed on purpose.
  EXPECT_NE(std::dynamic_pointer_cast<RecordingLauncher>(currentLauncher()), nullptr);
}

TEST(Launchers, ScopedLauncherRestoresThePreviousOne) {
  // Holding the pointer keeps the earlier launcher alive, so the comparisons are by identity and
  // its address cannot be reused by the new one.
  std::shared_ptr<Launcher> before = currentLauncher();
  {
    ScopedLauncher scoped(std::make_shared<RecordingLauncher>());
    EXPECT_NE(currentLauncher(), before);
  }
  EXPECT_EQ(currentLauncher(), before);
}

TEST(Launchers, SpawnLauncherPassesArgumentsWithoutAShell) {
  // `touch` gets a name that a shell would split at the space and the ';': it must arrive
  // as one argument and make one file of exactly that name.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("tp_os_spawn_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  // The clock value in the name gives each run its own folder, so a file left by an earlier run
  // cannot satisfy the check.
  std::filesystem::create_directories(dir);
  std::filesystem::path odd = dir / "a b;c";
  SpawnLauncher launcher;
  EXPECT_EQ(launcher.launch({"touch", odd.string()}), "");
  // The launch may return before touch has done its work, so the file is polled for up to 500 × 10
  // ms = 5 s.
  for (int i = 0; i < 500 && !std::filesystem::exists(odd); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(odd));
  // A shell would have split the name at the space and made a file called "a".
  EXPECT_FALSE(std::filesystem::exists(dir / "a"));
  std::filesystem::remove_all(dir);
}

TEST(Launchers, SpawnLauncherReportsAProgramThatIsNotThere) {
  SpawnLauncher launcher;
  // A program that cannot be started must be reported through the returned text, and so must an
  // empty argument list.
  EXPECT_NE(launcher.launch({"tp-no-such-program-here"}), "");
  EXPECT_NE(launcher.launch({}), "");
}

}  // namespace
}  // namespace tp::os
