// SPDX-License-Identifier: MIT
#include <fstream>

#include <gtest/gtest.h>

#include "temp_dir.h"
#include "platform/reflect/asset_cache.h"
#include "platform/reflect/load_context.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

/// Text assets: the file's first line; counts how often files are read.
struct TextCache {
  int reads = 0;
  std::vector<fs::path> filesAsked;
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
  EXPECT_EQ(t.cache.find("a"), first);
  EXPECT_EQ(t.reads, 1);
  EXPECT_EQ(t.cache.cached("a"), first);
  EXPECT_EQ(t.cache.cached("b"), nullptr) << "cached() never loads";
}

TEST(AssetCache, AnotherFolderOrAClearReadsTheFilesAgain) {
  test::TempDir one, two;
  write(one.path() / "a.txt", "from one");
  write(two.path() / "texts" / "a.txt", "from two");
  TextCache t;
  t.cache.setDirectory(one.path());
  EXPECT_EQ(*t.cache.find("a"), "from one");

  t.cache.setDirectory({});
  assets::setRoot(two.path());
  EXPECT_EQ(t.cache.directory(), two.path() / "texts");
  EXPECT_EQ(*t.cache.find("a"), "from two");

  write(two.path() / "texts" / "a.txt", "changed");
  EXPECT_EQ(*t.cache.find("a"), "from two");
  t.cache.clear();
  EXPECT_EQ(*t.cache.find("a"), "changed");
  assets::setRoot({});
  EXPECT_EQ(t.reads, 3);
}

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
  EXPECT_THROW(t.cache.find("late"), LoadError);
  write(dir.path() / "late.txt", "now here");
  EXPECT_EQ(*t.cache.find("late"), "now here");

  t.cache.put("made", std::make_shared<std::string>("in code"));
  EXPECT_EQ(*t.cache.find("made"), "in code");
  EXPECT_EQ(t.reads, 2);
}

}  // namespace
}  // namespace tp
