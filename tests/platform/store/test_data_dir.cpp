// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>

#include "platform/store/data_dir.h"
#include "platform/store/store_test_support.h"

namespace tp {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempDir;

// Checks how the default data folder is chosen from HOME and XDG_DATA_HOME, one table row per
// combination. Each row becomes a test that sets both variables to values built around a temporary
// folder, asks for the data folder, and compares its path, its existence on disk and the settings
// file inside it.
struct DataDirCase {
  const char* name;
  std::optional<std::string> xdgRelativeToTemp;  // nullopt: unset; "" stays empty
  bool xdgAbsolute;
  const char* expectedUnderTemp;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const DataDirCase& c, std::ostream* os) { *os << c.name; }

const DataDirCase kCases[] = {
    {"xdg_data_home_wins", "xdg", true, "xdg/trespass"},
    {"unset_xdg_uses_home", std::nullopt, true, "home/.local/share/trespass"},
    {"empty_xdg_uses_home", "", false, "home/.local/share/trespass"},
    {"relative_xdg_is_ignored", "relative/xdg", false, "home/.local/share/trespass"},
};

class DefaultDataDir : public ::testing::TestWithParam<DataDirCase> {};

TEST_P(DefaultDataDir, FollowsTheXdgRulesAndCreatesTheFolder) {
  const DataDirCase& c = GetParam();
  TempDir tmp;
  std::optional<std::string> xdg;
  if (c.xdgRelativeToTemp) {
    xdg = c.xdgAbsolute ? (tmp / *c.xdgRelativeToTemp).string() : *c.xdgRelativeToTemp;
  }
  // Declared after tmp, so both variables are restored before the temporary folder is removed.
  ScopedEnv home("HOME", (tmp / "home").string());
  ScopedEnv data("XDG_DATA_HOME", xdg);

  const fs::path dir = defaultDataDir();
  EXPECT_EQ(dir, tmp / c.expectedUnderTemp);
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_EQ(settingsFile(dir), dir / "settings.db");
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultDataDir, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tp
