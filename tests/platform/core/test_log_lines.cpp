// SPDX-License-Identifier: MIT
// Every log line stays one whole line, whatever outside text it carries.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/core/log.h"

namespace tp {
namespace {

struct ControlCase {
  const char* name;
  std::string text;
  std::string written;
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

// Control bytes become \x and two lowercase hex digits. The NUL case passes its length, 19,
// because a plain literal would end at the NUL. The last case shows that a backslash already in
// the text is not doubled.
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

TEST(KeptLines, AreHeldFromTheSinksUntilWrittenInTheirOrderAndOnlyOnTheirThread) {
  ScopedLogCapture log;
  std::vector<LogLine> kept;
  std::thread worker([&] {
    logging::KeptLines keep;
    tp::log("first");
    {
      // This scope ends before "second" is logged, so that line goes to the outer keep again.
      logging::KeptLines inner;  // a keep inside a keep holds its own lines
      warning("inner");
      // One line, not two: "first" stays with the outer keep. The taken line is dropped here and
      // so never reaches the sink.
      EXPECT_EQ(inner.take().size(), 1u);
    }
    error("second");
    kept = keep.take();
  });
  // The join must come before kept is read, since the worker fills it.
  worker.join();
  tp::log("main thread");  // another thread's keep does not hold it
  // Only "main thread" has arrived; the worker's two lines are still in kept and follow it once
  // written.
  EXPECT_EQ(log.sink().lines.size(), 1u);
  logging::writeAll(kept);
  ASSERT_EQ(log.sink().lines.size(), 3u);
  EXPECT_EQ(log.sink().lines[1].text, "first");
  EXPECT_EQ(log.sink().lines[2].text, "second");
  EXPECT_EQ(log.sink().lines[2].level, LogLevel::Error);
}

}  // namespace
}  // namespace tp
