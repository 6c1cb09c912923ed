// SPDX-License-Identifier: MIT
// Every log line stays one whole line, whatever outside text it carries.
#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace tp {
namespace {

struct ControlCase {
  const char* name;
  std::string text;
  std::string written;
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

const ControlCase kControls[] = {
    {"newline_cannot_forge_a_second_line", "scene 'A'\nerror: forged", "scene 'A'\\x0aerror: forged"},
    {"nul_cannot_cut_the_line", std::string("scene 'A\0B' refused", 19), "scene 'A\\x00B' refused"},
    {"carriage_return_and_escape", "a\rb\x1b[2Jc", "a\\x0db\\x1b[2Jc"},
    {"delete", "a\x7f", "a\\x7f"},
    {"plain_text_and_utf8_stay_as_they_are", "Ключ 🎮 \"x\" \\n", "Ключ 🎮 \"x\" \\n"},
};

class LogControlCharacters : public ::testing::TestWithParam<ControlCase> {};

TEST_P(LogControlCharacters, AreEscapedInTheLineEverySinkGets) {
  ScopedLogCapture log;
  error(GetParam().text);
  ASSERT_EQ(log.sink().lines.size(), 1u);
  EXPECT_EQ(log.sink().lines[0].text, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Cases, LogControlCharacters, ::testing::ValuesIn(kControls),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tp
