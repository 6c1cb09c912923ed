// SPDX-License-Identifier: MIT
// Stored settings on a file store in a temporary folder: reads and committed writes.
// Targets: a read within 5 µs, a committed write within 100 µs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "platform/core/log.h"
#include "platform/store/player_prefs.h"
#include "platform/store/settings_store.h"

namespace {

namespace fs = std::filesystem;

/// A temporary folder holding a store with the keys a game run has set.
struct BenchStore {
  fs::path dir;
  std::unique_ptr<tp::SettingsStore> store;

  BenchStore() {
    std::string pattern = (fs::temp_directory_path() / "tp-bench-settings-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    store = std::make_unique<tp::SettingsStore>(dir / "settings.db");
    for (const char* key : {"Activity", "UnlockedLevel", "ManDress", "Beards", "status", "adspur",
                            "POP", "AmazonAds", "Show_Ads", "banner", "PAK"}) {
      store->setInt(key, 1);
    }
    store->setInt("Cash", 4000);
    store->setString("CurrentEnv", "night");
    store->setString("ModePref", "story");
  }
  ~BenchStore() {
    store.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

void BM_ReadInt(benchmark::State& state) {
  BenchStore b;
  for (auto _ : state) benchmark::DoNotOptimize(b.store->getInt("Cash", 1000));
}
BENCHMARK(BM_ReadInt);

// After a reopen the write-ahead log is empty, and SQLite then asks the file system for the
// database size on every read: the usual state at game start, before the first write.
void BM_ReadIntReopened(benchmark::State& state) {
  BenchStore b;
  b.store.reset();  // the last connection to close folds the log into the file
  b.store = std::make_unique<tp::SettingsStore>(b.dir / "settings.db");
  for (auto _ : state) benchmark::DoNotOptimize(b.store->getInt("Cash", 1000));
}
BENCHMARK(BM_ReadIntReopened);

void BM_ReadString(benchmark::State& state) {
  BenchStore b;
  for (auto _ : state) benchmark::DoNotOptimize(b.store->getString("CurrentEnv"));
}
BENCHMARK(BM_ReadString);

void BM_ReadAbsentKey(benchmark::State& state) {
  BenchStore b;
  for (auto _ : state) benchmark::DoNotOptimize(b.store->getInt("NeverSet", 7));
}
BENCHMARK(BM_ReadAbsentKey);

void BM_PlayerPrefsGetInt(benchmark::State& state) {
  BenchStore b;
  b.store.reset();
  tp::PlayerPrefs::open(b.dir);
  for (auto _ : state) benchmark::DoNotOptimize(tp::PlayerPrefs::GetInt("Cash", 1000));
  tp::PlayerPrefs::useInMemory();
}
BENCHMARK(BM_PlayerPrefsGetInt);

void BM_WriteIntCommitted(benchmark::State& state) {
  BenchStore b;
  int cash = 0;
  for (auto _ : state) b.store->setInt("Cash", cash++);
}
BENCHMARK(BM_WriteIntCommitted);

void BM_WriteStringCommitted(benchmark::State& state) {
  BenchStore b;
  const std::string values[] = {"day", "night"};
  int n = 0;
  for (auto _ : state) b.store->setString("CurrentEnv", values[n++ % 2]);
}
BENCHMARK(BM_WriteStringCommitted);

void BM_TransactionOfThreeKeys(benchmark::State& state) {
  BenchStore b;
  int level = 0;
  for (auto _ : state) {
    b.store->transaction([&] {
      b.store->setInt("Activity", level % 10);
      b.store->setInt("UnlockedLevel", level % 10);
      b.store->setInt("Cash", level * 1000);
    });
    ++level;
  }
}
BENCHMARK(BM_TransactionOfThreeKeys);

/// Keeps the "created" line of each temporary store out of the figures.
class QuietLog : public tp::LogSink {
 public:
  void write(const tp::LogLine&) override {}
};

/// Prints the usual table, then each benchmark that has a target against it.
class TargetReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      microseconds[run.benchmark_name()] =
          run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
          benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }
  std::map<std::string, double> microseconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tp::LogSink* quiet = tp::logging::addSink(std::make_unique<QuietLog>());
  TargetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  tp::logging::removeSink(quiet);

  const struct {
    const char* name;
    const char* what;
    double target;
  } targets[] = {
      {"BM_ReadInt", "settings read (int)", 5},
      {"BM_ReadIntReopened", "settings read (int, reopened store)", 5},
      {"BM_ReadString", "settings read (string)", 5},
      {"BM_PlayerPrefsGetInt", "settings read via PlayerPrefs (reopened)", 5},
      {"BM_WriteIntCommitted", "committed settings write (int)", 100},
      {"BM_WriteStringCommitted", "committed settings write (string)", 100},
  };
  std::printf("\n");
  for (const auto& t : targets) {
    auto it = reporter.microseconds.find(t.name);
    if (it == reporter.microseconds.end()) continue;
    std::printf("%-42s %8.2f us   target <= %.0f us   %s\n", t.what, it->second, t.target,
                it->second <= t.target ? "met" : "MISSED");
  }
  return 0;
}
