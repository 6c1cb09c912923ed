// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

/// Where log lines go. Sinks are owned by the log; add and remove them in pairs.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogLine& line) = 0;
};

/// Plain lines to stderr (the windowed game).
class StderrSink : public LogSink {
 public:
  void write(const LogLine& line) override;
};

/// Lines to stdout prefixed with the frame and game time (trespass sim).
class StdoutClockSink : public LogSink {
 public:
  using Clock = std::function<std::pair<long long, double>()>;  // frame, game time
  explicit StdoutClockSink(Clock clock) : clock_(std::move(clock)) {}
  void write(const LogLine& line) override;

 private:
  Clock clock_;
};

/// Keeps every line in memory, for tests.
class MemorySink : public LogSink {
 public:
  void write(const LogLine& line) override { lines.push_back(line); }
  bool contains(std::string_view fragment) const;
  int count(std::string_view fragment) const;
  int errorCount() const;
  std::vector<LogLine> lines;
};

namespace logging {
/// Adds a sink and returns it; the log keeps it until removeSink.
LogSink* addSink(std::unique_ptr<LogSink> sink);
void removeSink(LogSink* sink);
/// With no sink at all, lines go to stderr. Control characters in `text` are escaped ("\x0a"),
/// so that every line stays one whole line whatever outside text it carries.
void write(LogLevel level, std::string_view text);

/// While one lives on a thread, the lines that thread writes are kept in it instead of
/// written: work done ahead on a worker hands its lines over with its result, and they
/// are written where the result is taken, in the program's own order.
class KeptLines {
 public:
  KeptLines();
  ~KeptLines();
  KeptLines(const KeptLines&) = delete;
  KeptLines& operator=(const KeptLines&) = delete;
  /// The lines kept so far, oldest first.
  std::vector<LogLine> take() { return std::move(lines_); }

 private:
  friend void write(LogLevel level, std::string_view text);
  KeptLines* outer_;
  std::vector<LogLine> lines_;
};
/// Writes lines that were kept, as they were written.
void writeAll(const std::vector<LogLine>& lines);
}  // namespace logging

inline void log(std::string_view text) { logging::write(LogLevel::Info, text); }
inline void warning(std::string_view text) { logging::write(LogLevel::Warning, text); }
inline void error(std::string_view text) { logging::write(LogLevel::Error, text); }

/// Captures the log for the lifetime of the object (tests).
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
  MemorySink& sink() { return *sink_; }
  bool contains(std::string_view f) const { return sink_->contains(f); }
  int count(std::string_view f) const { return sink_->count(f); }
  int errorCount() const { return sink_->errorCount(); }

 private:
  MemorySink* sink_;
};

}  // namespace tp
