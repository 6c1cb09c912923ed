// SPDX-License-Identifier: MIT
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace tp {
namespace {

// Sends each log line to the sinks held in one shared state, guarded by a mutex. A line enters
// through write, which either keeps it for the calling thread while a KeptLines lives there, or
// escapes it and hands it to the sinks in the order they were added. The sinks run with the mutex
// held, so neither a sink nor a clock it calls may log.
const char* prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    default: return "";
  }
}

struct LogState {
  std::mutex mutex;  // speech and audio threads may log too
  std::vector<std::unique_ptr<LogSink>> sinks;
};

LogState& state() {
  static LogState s;
  return s;
}

/// A line must stay one line, whole: control bytes in text from outside (a NUL would cut the
/// line, a newline would forge another) are written as "\xNN".
std::string escapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values below 0x20.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      // High digit, then low: a newline is 10, so hex[0] and hex[10] give "0a".
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

void StderrSink::write(const LogLine& line) {
  std::fprintf(stderr, "%s%s\n", prefix(line.level), line.text.c_str());
}

void StdoutClockSink::write(const LogLine& line) {
  auto [frame, time] = clock_();
  std::printf("[%lld %.3f] %s%s\n", frame, time, prefix(line.level), line.text.c_str());
  std::fflush(stdout);
}

bool MemorySink::contains(std::string_view fragment) const { return count(fragment) > 0; }

// Counts lines, not occurrences: a line holding the fragment twice adds one.
int MemorySink::count(std::string_view fragment) const {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
    return l.text.find(fragment) != std::string::npos;
  }));
}

int MemorySink::errorCount() const {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                        [](const LogLine& l) { return l.level == LogLevel::Error; }));
}

namespace logging {

LogSink* addSink(std::unique_ptr<LogSink> sink) {
  std::lock_guard lock(state().mutex);
  state().sinks.push_back(std::move(sink));
  return state().sinks.back().get();
}

void removeSink(LogSink* sink) {
  std::lock_guard lock(state().mutex);
  auto& sinks = state().sinks;
  std::erase_if(sinks, [&](const auto& s) { return s.get() == sink; });
}

namespace {
thread_local KeptLines* keeping = nullptr;
}  // namespace

// Keepers nest: the innermost gets the lines, so they must end on their own thread in reverse
// order.
KeptLines::KeptLines() : outer_(keeping) { keeping = this; }

KeptLines::~KeptLines() { keeping = outer_; }

void writeAll(const std::vector<LogLine>& lines) {
  for (const LogLine& line : lines) write(line.level, line.text);
}

void write(LogLevel level, std::string_view text) {
  // Needs no lock, as the pointer is this thread's own. The text is kept raw and escaped when
  // writeAll passes it here again.
  if (keeping) {
    keeping->lines_.push_back({level, std::string(text)});
    return;
  }
  std::lock_guard lock(state().mutex);
  LogLine line{level, escapeControls(text)};
  if (state().sinks.empty()) {
    StderrSink().write(line);
    return;
  }
  for (auto& sink : state().sinks) sink->write(line);
}

}  // namespace logging

ScopedLogCapture::ScopedLogCapture() {
  // The cast holds because addSink returns the very object it was given. Sinks added earlier still
  // receive their lines.
  sink_ = static_cast<MemorySink*>(logging::addSink(std::make_unique<MemorySink>()));
}

ScopedLogCapture::~ScopedLogCapture() { logging::removeSink(sink_); }

}  // namespace tp
