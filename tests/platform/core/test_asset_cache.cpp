// SPDX-License-Identifier: MIT
#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "temp_dir.h"
#include "platform/reflect/asset_cache.h"
#include "platform/reflect/load_context.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

/// Text assets: the file's first line; counts how often files are read.
struct TextCache {
  // Counts runs of the loader, so a find answered from memory leaves it unchanged.
  int reads = 0;
  // The paths as the loader received them; a refused name arrives with an empty one.
  std::vector<fs::path> filesAsked;
  // The loader captures this, so a TextCache has to stay where it was made: a copy's loader would
  // still count in the first object.
  AssetCache<std::string> cache{"texts", ".txt", [this](const std::string& name, const fs::path& file) {
                                  ++reads;
                                  filesAsked.push_back(file);
                                  std::ifstream in(file);
                                  if (!in) throw LoadError("texts/" + name + ".txt: cannot open");
                                  auto text = std::make_shared<std::string>();
                                  std::getline(in, *text);
                                  return text;
                                }};
};

// Makes the folders first, since a file stream does not. The temporary stream closes at the end of
// its statement, so the file is complete when this returns.
void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text << "\n";
}

TEST(AssetCache, ReadsEachAssetOnceAndSharesIt) {
  test::TempDir dir;
  write(dir.path() / "a.txt", "alpha");
  TextCache t;
  t.cache.setDirectory(dir.path());
  auto first = t.cache.find("a");
  EXPECT_EQ(*first, "alpha");
  // Compares pointers, not text: both finds return the same shared object.
  EXPECT_EQ(t.cache.find("a"), first);
  EXPECT_EQ(t.reads, 1);
  EXPECT_EQ(t.cache.cached("a"), first);
  EXPECT_EQ(t.cache.cached("b"), nullptr) << "cached() never loads";
}

// The three reads are "from one", "from two" after the folder changed, and "changed" after the
// clear. The find between the last two is answered from memory.
TEST(AssetCache, AnotherFolderOrAClearReadsTheFilesAgain) {
  test::TempDir one, two;
  write(one.path() / "a.txt", "from one");
  write(two.path() / "texts" / "a.txt", "from two");
  TextCache t;
  t.cache.setDirectory(one.path());
  EXPECT_EQ(*t.cache.find("a"), "from one");

  // An empty path takes back the folder set above, so the cache looks in the "texts" folder under
  // the root again.
  t.cache.setDirectory({});
  assets::setRoot(two.path());
  EXPECT_EQ(t.cache.directory(), two.path() / "texts");
  EXPECT_EQ(*t.cache.find("a"), "from two");

  write(two.path() / "texts" / "a.txt", "changed");
  // A changed file goes unnoticed while its asset is held.
  EXPECT_EQ(*t.cache.find("a"), "from two");
  t.cache.clear();
  EXPECT_EQ(*t.cache.find("a"), "changed");
  // The root is shared by the whole program, so it is put back for the tests that follow.
  assets::setRoot({});
  EXPECT_EQ(t.reads, 3);
}

// The loader does run for a refused name, but with an empty path. Opening that fails, and the
// loader's own LoadError reaches the caller.
TEST(AssetCache, ARefusedNameNeverBecomesAPath) {
  TextCache t;
  for (const char* name : {"../secret", "a/b", "", "dot.ted"}) {
    EXPECT_THROW(t.cache.find(name), LoadError) << name;
    EXPECT_TRUE(t.filesAsked.back().empty()) << name;
  }
}

TEST(AssetCache, AFailedLoadKeepsNothingAndAPutAssetIsFound) {
  test::TempDir dir;
  TextCache t;
  t.cache.setDirectory(dir.path());
  // The failure is not remembered, so the next find runs the loader again. That makes two reads;
  // the asset put in below adds none.
  EXPECT_THROW(t.cache.find("late"), LoadError);
  write(dir.path() / "late.txt", "now here");
  EXPECT_EQ(*t.cache.find("late"), "now here");

  t.cache.put("made", std::make_shared<std::string>("in code"));
  EXPECT_EQ(*t.cache.find("made"), "in code");
  EXPECT_EQ(t.reads, 2);
}

/// Text assets read ahead: the reader counts its reads and throws on a missing file.
struct ReadAheadCache {
  // Atomic, because readers may run on several worker threads at once. The loader's count is a
  // plain int, as the loader runs on the thread that calls find.
  std::atomic<int> readsAhead{0};
  int loads = 0;
  // Static and without shared state, so the loader and the readers can use it from different
  // threads.
  static std::shared_ptr<std::string> firstLine(const std::string& name, const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw LoadError("texts/" + name + ".txt: cannot open");
    auto text = std::make_shared<std::string>();
    std::getline(in, *text);
    return text;
  }
  // The first function is the loader that find falls back on; the second is the reader that runs
  // ahead of it.
  AssetCache<std::string> cache{"texts", ".txt",
                                [this](const std::string& name, const fs::path& file) {
                                  ++loads;
                                  return firstLine(name, file);
                                },
                                [this](const std::string& name, const fs::path& file) {
                                  ++readsAhead;
                                  return firstLine(name, file);
                                }};
};

TEST(AssetCacheReadAhead, FindTakesWhatWasReadAheadAndReadsNothingTwice) {
  test::TempDir dir;
  write(dir.path() / "a.txt", "alpha");
  ReadAheadCache t;
  t.cache.setDirectory(dir.path());
  t.cache.prefetch("a");
  // The second request joins the first, as the single read counted below shows.
  t.cache.prefetch("a");
  // Stays true until find takes the result, even if the worker has finished already, so this check
  // does not depend on timing.
  EXPECT_TRUE(t.cache.prefetching("a"));
  auto a = t.cache.find("a");
  EXPECT_EQ(*a, "alpha");
  EXPECT_FALSE(t.cache.prefetching("a"));
  t.cache.prefetch("a");  // held already
  EXPECT_EQ(t.cache.find("a"), a);
  EXPECT_EQ(t.readsAhead.load(), 1);
  // find took the text that was read ahead, so the loader had nothing to do.
  EXPECT_EQ(t.loads, 0);
  t.cache.prefetch("../a");
  EXPECT_FALSE(t.cache.prefetching("../a")) << "a refused name is never read ahead";
}

TEST(AssetCacheReadAhead, AFailedReadAheadIsLoadedAgainSoThatTheLoaderReportsIt) {
  test::TempDir dir;
  ReadAheadCache t;
  t.cache.setDirectory(dir.path());
  t.cache.prefetch("missing");
  // The reader's exception is not passed on. find runs the loader instead, which throws its own,
  // and after the file appears a further find succeeds.
  EXPECT_THROW(t.cache.find("missing"), LoadError);
  EXPECT_EQ(t.loads, 1) << "the loader, on this thread, has the last word";
  write(dir.path() / "missing.txt", "now here");
  EXPECT_EQ(*t.cache.find("missing"), "now here");
}

// Eight threads compete for two assets. Whoever comes first starts a read and the others wait for
// the same one, so all of them end up with the very object that find returns.
TEST(AssetCacheReadAhead, AReaderOnAWorkerSharesOneReadWithFindWhoeverStartsIt) {
  test::TempDir dir;
  write(dir.path() / "a.txt", "alpha");
  write(dir.path() / "b.txt", "beta");
  ReadAheadCache t;
  t.cache.setDirectory(dir.path());
  t.cache.prefetch("a");
  // Each worker asks for "a" (read ahead already) and "b" (which the first to ask reads).
  std::vector<std::shared_ptr<std::string>> seen(8);
  std::vector<std::thread> workers;
  for (std::size_t i = 0; i < seen.size(); ++i)
    workers.emplace_back([&, i] {
      // Odd workers ask for "a" and even ones for "b". Each writes only its own element of a
      // vector that was sized beforehand, so no lock is needed.
      seen[i] = t.cache.readAhead(i % 2 ? "a" : "b");
      t.cache.prefetch(i % 2 ? "b" : "a");  // a reader may start more reads
    });
  // All workers must be done before their results are read and before the cache goes out of scope.
  for (std::thread& w : workers) w.join();
  auto a = t.cache.find("a"), b = t.cache.find("b");
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i % 2 ? a : b) << i;
  EXPECT_EQ(*a, "alpha");
  EXPECT_EQ(*b, "beta");
  EXPECT_EQ(t.readsAhead.load(), 2) << "one read of each, however many asked";
  EXPECT_EQ(t.loads, 0);
  EXPECT_EQ(t.cache.readAhead("a"), a) << "a held asset is given as it is";
}

TEST(AssetCacheReadAhead, AReaderAskingForWhatCannotBeReadGetsAThrowAndFindStillReportsIt) {
  test::TempDir dir;
  ReadAheadCache t;
  t.cache.setDirectory(dir.path());
  // An exception that leaves a thread's function ends the program, so the worker stores both and
  // the test thread rethrows them.
  std::exception_ptr missing, refused;
  std::thread worker([&] {
    try {
      (void)t.cache.readAhead("missing");
    } catch (...) {
      missing = std::current_exception();
    }
    try {
      (void)t.cache.readAhead("../up");
    } catch (...) {
      refused = std::current_exception();
    }
  });
  worker.join();
  EXPECT_THROW(std::rethrow_exception(missing), LoadError);
  EXPECT_THROW(std::rethrow_exception(refused), std::runtime_error);
  EXPECT_EQ(t.loads, 0) << "a reader reports nothing";
  EXPECT_THROW(t.cache.find("missing"), LoadError);
  EXPECT_EQ(t.loads, 1);
  TextCache plain;  // no reader: nothing is read off the loading thread
  plain.cache.setDirectory(dir.path());
  write(dir.path() / "a.txt", "alpha");
  // The file exists, so the throw comes from the lack of a reader, and the loader is not used in
  // its place.
  EXPECT_THROW((void)plain.cache.readAhead("a"), std::runtime_error);
  EXPECT_EQ(plain.reads, 0);
}

// A read under way must not bring back a value that is out of date. The checks hold whether or not
// the worker has finished by the time of the put, the folder change or the clear.
TEST(AssetCacheReadAhead, APutAnotherFolderOrAClearWinsOverAReadUnderWay) {
  test::TempDir one, two;
  write(one.path() / "a.txt", "from one");
  write(two.path() / "a.txt", "from two");
  write(one.path() / "b.txt", "b from one");
  ReadAheadCache t;
  t.cache.setDirectory(one.path());
  t.cache.prefetch("a");
  t.cache.prefetch("b");
  t.cache.put("b", std::make_shared<std::string>("in code"));
  EXPECT_EQ(*t.cache.find("b"), "in code");
  // Drops the pending read of "a" along with the folder, so the next find sees the second folder's
  // file.
  t.cache.setDirectory(two.path());
  EXPECT_FALSE(t.cache.prefetching("a"));
  EXPECT_EQ(*t.cache.find("a"), "from two");
  t.cache.prefetch("a");  // held: nothing to read
  t.cache.clear();
  EXPECT_FALSE(t.cache.prefetching("a"));
  // This time nothing is held, so a read really starts, and the clear after it has to discard that
  // read.
  t.cache.prefetch("a");
  t.cache.clear();
  EXPECT_FALSE(t.cache.prefetching("a"));
  EXPECT_EQ(t.cache.cached("a"), nullptr);
}

// One thread is left for the caller and the rest is held between 1 and 3: 4 usable threads give 3
// workers, 64 give 3 as well. 0 must give 1 and not wrap around below zero.
TEST(BackgroundJob, WorkersAreOneFewerThanTheUsableThreadsAtLeastOneAtMostThree) {
  const std::pair<unsigned, unsigned> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 3}, {64, 3}};
  for (const auto& [usable, workers] : cases) EXPECT_EQ(workerCount(usable), workers) << usable << " usable threads";
}

TEST(BackgroundTask, GivesItsValueOrItsExceptionOnceRunAndNothingOnceCancelled) {
  auto value = std::make_shared<BackgroundTask<int>>([] { return 42; });
  startInBackground(value);
  // take gives the result of the task wherever it ran; an exception from the task comes out of the
  // same call, as the next case shows.
  EXPECT_EQ(value->take(), 42);
  auto failing = std::make_shared<BackgroundTask<int>>([]() -> int { throw LoadError("bad file"); });
  startInBackground(failing, true);
  EXPECT_THROW(failing->take(), LoadError);
  bool ran = false;
  auto cancelled = std::make_shared<BackgroundTask<int>>([&] {
    ran = true;
    return 7;
  });
  cancelled->cancel();
  startInBackground(cancelled);
  // A cancelled task gives the empty value of its type, 0 for an int, not the 7 its function would
  // return.
  EXPECT_EQ(cancelled->take(), 0);
  // Cancelling counts as having started, so nobody can run the function afterwards.
  EXPECT_FALSE(cancelled->runIfUnstarted());
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tp
