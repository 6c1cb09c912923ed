// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/core/log.h"
#include "platform/services/analytics_service.h"
#include "platform/store/store_test_support.h"

namespace tp::services {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own. The service is static and can stay open from one test to
// the next, so the fixture shuts it down at the end; starting it is left to the tests, because
// several of them check what happens before or without that.
class AnalyticsTest : public ::testing::Test {
 protected:
  AnalyticsTest() {
    std::string pattern = (fs::temp_directory_path() / "tp-analytics-XXXXXX").string();
    // mkdtemp creates the folder and writes its name over the X characters in place, which is why
    // it gets the string's own buffer. Without a folder no test could run, so failing here ends
    // the program.
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
  }
  ~AnalyticsTest() override {
    // The service is stopped before the folder is deleted, so it no longer uses a file inside it.
    AnalyticsService::shutdown();
    fs::remove_all(dir);
  }
  // Returns the raw bytes of the event file, so a test can check the lines themselves and not just
  // what the reader makes of them.
  std::string fileText() const {
    std::ifstream in(dir / AnalyticsService::kFileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir;
};

TEST_F(AnalyticsTest, EventsSurviveARestartInTheOrderTheyWereLogged) {
  ASSERT_TRUE(AnalyticsService::initialize(dir));
  AnalyticsService::logEvent("MainMenu");
  AnalyticsService::logEvent("GamePlay3", {{"level", std::int64_t{3}}, {"mode", std::string("story")},
                                           {"ratio", 0.5}});
  AnalyticsService::shutdown();

  ASSERT_TRUE(AnalyticsService::initialize(dir));  // the next run appends
  AnalyticsService::logEvent("ActivityComplete3");
  AnalyticsService::shutdown();

  // Reading needs only the folder: the service has been shut down by now.
  std::vector<AnalyticsEvent> events = AnalyticsService::readEvents(dir);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].name, "MainMenu");
  EXPECT_TRUE(events[0].parameters.empty());
  EXPECT_EQ(events[1].name, "GamePlay3");
  // The value types survive as well: 3 comes back as an integer, "story" as text and 0.5 as a
  // floating-point number.
  EXPECT_EQ(events[1].parameters,
            (std::vector<EventParameter>{{"level", std::int64_t{3}}, {"mode", std::string("story")}, {"ratio", 0.5}}));
  EXPECT_EQ(events[2].name, "ActivityComplete3");
  EXPECT_GT(events[0].timeMs, 0);
  // Equal times are allowed, since events can fall within the same millisecond.
  EXPECT_LE(events[0].timeMs, events[2].timeMs);
}

TEST_F(AnalyticsTest, EachEventIsOneLineWithItsTextEscaped) {
  ASSERT_TRUE(AnalyticsService::initialize(dir));
  const std::string awkward = "say \"hi\"\nthen {leave}";
  AnalyticsService::logEvent("Levelfailed7", {{"note", awkward}});
  AnalyticsService::logEvent("Levelfailed8");
  std::string text = fileText();
  // Two events, two line ends. The line break inside the note has to be stored escaped, or it
  // would split the first event into two broken lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  std::vector<AnalyticsEvent> events = AnalyticsService::readEvents(dir);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(std::get<std::string>(events[0].parameters.at(0).value), awkward);
}

TEST_F(AnalyticsTest, EventsBeforeInitialisationAreDroppedWithOneLine) {
  ScopedLogCapture log;
  AnalyticsService::logEvent("MainMenu");
  EXPECT_EQ(log.sink().lines.size(), 1u);
  EXPECT_TRUE(log.contains("not initialised"));
  // Starts as the opposite of the expected answer, so the check fails if the callback is not run.
  // The second check below works the same way round.
  DependencyStatus status = DependencyStatus::Available;
  AnalyticsService::checkAndFixDependencies([&](DependencyStatus s) { status = s; });
  EXPECT_EQ(status, DependencyStatus::Unavailable);

  ASSERT_TRUE(AnalyticsService::initialize(dir));
  AnalyticsService::checkAndFixDependencies([&](DependencyStatus s) { status = s; });
  EXPECT_EQ(status, DependencyStatus::Available);
  // The event logged before initialisation was dropped, not kept back and written later.
  EXPECT_TRUE(AnalyticsService::readEvents(dir).empty());
}

TEST_F(AnalyticsTest, EventsThatBreakTheNamingRulesAreDroppedWithAWarning) {
  ASSERT_TRUE(AnalyticsService::initialize(dir));
  std::vector<EventParameter> tooMany;
  // 26 parameters are one more than the 25 allowed.
  for (int i = 0; i < 26; ++i) tooMany.push_back({"p" + std::to_string(i), std::int64_t{i}});
  struct Case {
    std::string name;
    std::vector<EventParameter> parameters;
  };
  // The rows cover an empty name, a leading digit, a space, a hyphen, a line break and 41
  // characters. Then come a bad parameter name, two numbers that are not finite, and too many
  // parameters.
  const std::vector<Case> bad = {
      {"", {}},
      {"3Levels", {}},
      {"Game Play", {}},
      {"Game-Play", {}},
      {"Game\nPlay", {}},
      {std::string(41, 'a'), {}},
      {"GamePlay", {{"bad name", std::int64_t{1}}}},
      {"GamePlay", {{"ratio", std::nan("")}}},
      {"GamePlay", {{"ratio", INFINITY}}},
      {"GamePlay", tooMany},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    ScopedLogCapture log;
    AnalyticsService::logEvent(c.name, c.parameters);
    // Has to stop the test on failure, because the next line reads the first entry.
    ASSERT_EQ(log.sink().lines.size(), 1u);
    EXPECT_EQ(log.sink().lines[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.contains("dropped"));
  }
  EXPECT_TRUE(AnalyticsService::readEvents(dir).empty());

  tooMany.pop_back();  // 25 parameters and a 40-character name are within the rules
  // Both limits are used to the full in one event, which shows that the largest permitted values
  // are accepted.
  AnalyticsService::logEvent(std::string(40, 'a'), tooMany);
  EXPECT_EQ(AnalyticsService::readEvents(dir).size(), 1u);
}

TEST_F(AnalyticsTest, ALineCutShortByACrashCostsOnlyThatLine) {
  // The second line ends in the middle of a name and has no line end, as after a crash during a
  // write.
  std::ofstream(dir / AnalyticsService::kFileName, std::ios::binary)
      << "{\"name\":\"MainMenu\",\"params\":{},\"time\":1}\n{\"name\":\"Game";
  ASSERT_TRUE(AnalyticsService::initialize(dir));
  // The new event has to start on a line of its own. Appended straight to the torn text it would
  // become unreadable too, and two events would be lost instead of one.
  AnalyticsService::logEvent("LevelSelection");
  ScopedLogCapture log;
  std::vector<AnalyticsEvent> events = AnalyticsService::readEvents(dir);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "MainMenu");
  EXPECT_EQ(events[1].name, "LevelSelection");
  EXPECT_EQ(log.count("skipped 1 unreadable line"), 1);
}

TEST_F(AnalyticsTest, AFolderThatCannotBeMadeLeavesTheServiceOff) {
  std::ofstream(dir / "plain-file") << "x";
  ScopedLogCapture log;
  // A folder cannot be created below a plain file, so this fails on any account, whatever its
  // permissions.
  EXPECT_FALSE(AnalyticsService::initialize(dir / "plain-file" / "sub"));
  EXPECT_FALSE(AnalyticsService::initialized());
  EXPECT_EQ(log.errorCount(), 1);
  AnalyticsService::logEvent("MainMenu");  // dropped, not a crash
  // An empty path is refused as well, instead of being taken as the current folder.
  EXPECT_FALSE(AnalyticsService::initialize({}));
}

// What is at the event file's place but is not a plain file is refused at once, untouched.
struct SpecialFileCase {
  // `make` puts the special file in place and `reason` is the text the error line must contain.
  // `name` also becomes part of the test's name.
  const char* name;
  std::function<void(const fs::path& dir, const fs::path& file)> make;
  const char* reason;
};

// GoogleTest finds this function by the type of its argument and uses it to print a parameter by
// its name, not as raw bytes.
void PrintTo(const SpecialFileCase& c, std::ostream* os) { *os << c.name; }

// The two links differ in their target. One leads to an existing file that must stay as it is, the
// other to a path that opening the file must not create.
const SpecialFileCase kSpecialFiles[] = {
    {"fifo", [](const fs::path&, const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0) << f; },
     "not a regular file"},
    {"link_to_a_file_outside",
     [](const fs::path& d, const fs::path& f) {
       std::ofstream(d / "outside.txt") << "kept\n";
       fs::create_symlink(d / "outside.txt", f);
     },
     "symbolic link"},
    {"dangling_link",
     [](const fs::path& d, const fs::path& f) { fs::create_symlink(d / "nowhere" / "x", f); },
     "symbolic link"},
    {"directory", [](const fs::path&, const fs::path& f) { fs::create_directories(f); }, "Is a directory"},
};

class AnalyticsSpecialFile : public AnalyticsTest, public ::testing::WithParamInterface<SpecialFileCase> {};

TEST_P(AnalyticsSpecialFile, IsRefusedWithOneErrorLineAndNothingIsWritten) {
  const SpecialFileCase& c = GetParam();
  const fs::path file = dir / AnalyticsService::kFileName;
  // The obstacle has to be there before initialize(), which is where the file's kind is checked.
  c.make(dir, file);
  ScopedLogCapture log;
  EXPECT_FALSE(AnalyticsService::initialize(dir));  // returns at once: a pipe does not block it
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains(c.reason));
  AnalyticsService::logEvent("MainMenu");
  // Nothing may be created through the dangling link. In the other cases this folder does not
  // exist anyway.
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  if (fs::exists(dir / "outside.txt")) {
    // "kept" and its line end are 5 bytes, so any event written through the link would change the
    // size.
    EXPECT_EQ(fs::file_size(dir / "outside.txt"), 5u);
  }
}

// The last argument names each test after its case. GoogleTest wants letters, digits and
// underscores there, which is why the names use underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AnalyticsSpecialFile, ::testing::ValuesIn(kSpecialFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsTest, AFolderThatCannotBeWrittenIsReportedWithTheRealReason) {
  fs::create_directories(dir / "locked");
  // The owner may list and enter the folder but not create anything in it.
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  ScopedLogCapture log;
  {
    // Permission bits do not hold back root, so the helper has to make them count for this block.
    // Where it cannot, the test is skipped.
    test::ScopedFilePermissions permissions;
    if (!permissions.works()) GTEST_SKIP() << "cannot make permission bits apply to root";
    EXPECT_FALSE(AnalyticsService::initialize(dir / "locked" / "data"));
  }
  EXPECT_TRUE(log.contains("Permission denied"));
  // The missing folder is a result of the failure, not its cause, so the log must not name it as
  // the reason.
  EXPECT_FALSE(log.contains("No such file"));
  // Gives the owner full access again once the check is done.
  fs::permissions(dir / "locked", fs::perms::owner_all);
}

TEST_F(AnalyticsTest, AFolderInsideAFileIsReportedWithTheRealReason) {
  std::ofstream(dir / "plain-file") << "x";
  ScopedLogCapture log;
  EXPECT_FALSE(AnalyticsService::initialize(dir / "plain-file" / "sub"));
  // The parent exists but is a file, so the reason differs from that of a locked folder.
  EXPECT_TRUE(log.contains("Not a directory"));
}

TEST_F(AnalyticsTest, TheFileIsRotatedAtItsLimitKeepingOnePreviousFileAndTheNewestEvents) {
  constexpr std::uintmax_t kLimit = 4096;
  ASSERT_TRUE(AnalyticsService::initialize(dir, kLimit));
  constexpr int kEvents = 2000;  // about 25 times the limit
  for (int i = 0; i < kEvents; ++i) AnalyticsService::logEvent("Step", {{"n", std::int64_t{i}}});
  AnalyticsService::shutdown();

  const fs::path file = dir / AnalyticsService::kFileName;
  EXPECT_LE(fs::file_size(file), kLimit);
  // The previous file has ".1" added to its name and must keep to the same limit.
  EXPECT_LE(fs::file_size(fs::path(file.string() + ".1")), kLimit);
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename().string().starts_with("analytics") ? 1 : 0;
  // The current file and one previous file. More would mean that old files pile up with each
  // rotation.
  EXPECT_EQ(files, 2);

  // What is kept is the newest run of events, in order and without a gap.
  std::vector<AnalyticsEvent> events = AnalyticsService::readEvents(dir);
  // 2000 events fill about 25 x 4096 bytes, so a line takes about 51 bytes and a full file holds
  // about 80. The full previous file plus a partly filled current one gives roughly 80 to 160
  // events, well within these bounds.
  ASSERT_GT(events.size(), 50u);
  ASSERT_LT(events.size(), 200u);
  for (size_t k = 0; k < events.size(); ++k) {
    // The last event read must be number 1999, with the others counting back from it. If 120
    // events are kept, the first must be 2000 - 120 = 1880.
    const std::int64_t expected = kEvents - static_cast<std::int64_t>(events.size()) + static_cast<std::int64_t>(k);
    ASSERT_EQ(events[k].parameters, (std::vector<EventParameter>{{"n", expected}})) << "event " << k;
  }
}

TEST_F(AnalyticsTest, EventsSentInThisRunAreCountedByName) {
  ASSERT_TRUE(AnalyticsService::initialize(dir));
  AnalyticsService::logEvent("MainMenu");
  AnalyticsService::logEvent("MainMenu");
  // The name starts with a digit, which breaks the naming rules.
  AnalyticsService::logEvent("9bad");  // dropped: not counted
  EXPECT_EQ(AnalyticsService::sentCount("MainMenu"), 2);
  EXPECT_EQ(AnalyticsService::sentCount("9bad"), 0);
  AnalyticsService::shutdown();
  ASSERT_TRUE(AnalyticsService::initialize(dir));
  // The counts belong to one run. The two events are still in the file, but starting again does
  // not count them.
  EXPECT_EQ(AnalyticsService::sentCount("MainMenu"), 0);
}

}  // namespace
}  // namespace tp::services
