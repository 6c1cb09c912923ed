// SPDX-License-Identifier: MIT
// Hostile scene files: nesting past any content, prefabs that include themselves through
// others, values too large to print, hierarchies deeper than any scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "holder.h"
#include "temp_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/scene_loader.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

/// A private assets folder; `file` writes one of its files.
class LoaderLimits : public ::testing::Test {
 protected:
  // The members below are already built when this body runs, so temp has its path by now and the
  // loader resolves names inside this test's own folder.
  LoaderLimits() { assets::setRoot(temp.path()); }
  // A destructor body runs before the members are destroyed, so the root stops naming the folder
  // while temp still exists, and no later test inherits it.
  ~LoaderLimits() override { assets::setRoot({}); }
  // Takes a name relative to the folder. Parents are created first because ofstream makes no
  // directories, and the temporary stream closes at the end of its statement, so the loader reads
  // the complete text.
  void file(const std::string& name, const std::string& text) {
    fs::create_directories((temp.path() / name).parent_path());
    std::ofstream(temp.path() / name) << text;
  }
  Engine engine;
  test::TempDir temp;
};

// Depth 3 gives [[[]]]: balanced, so depth is the only thing a parser can object to.
std::string nestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Built with loops, so the helper needs no deep stack itself. Each step opens an object and an
// array: 9'000 steps nest 18'000 levels around the leaf.
std::string chainOfChildren(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"name": "C", "children": [)";
  text += R"({"name": "Leaf"})";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}

struct DeepFile {
  const char* name;
  std::string scene;
};

// googletest finds this overload by argument lookup; a failing case then prints its name, not its
// huge scene text.
void PrintTo(const DeepFile& c, std::ostream* os) { *os << c.name; }

// The last case leaves nearly all its brackets open, so the depth limit has to be reported on the
// way down, before the malformed end is met.
const DeepFile kDeepFiles[] = {
    {"arrays_in_a_field", R"({"objects": [{"name": "A", "tag": )" + nestedArrays(48'000) + "}]}"},
    {"chain_of_children", R"({"objects": [)" + chainOfChildren(9'000) + "]}"},
    {"objects_in_overrides", R"({"objects": [{"prefab": "P", "overrides": )" + std::string(50'000, '[') + "]}"},
};

class DeeplyNestedSceneFiles : public LoaderLimits, public ::testing::WithParamInterface<DeepFile> {};

TEST_P(DeeplyNestedSceneFiles, AreRefusedWithOneShortLineInsteadOfOverflowingTheStack) {
  file("scenes/Deep.json", GetParam().scene);
  ScopedLogCapture log;
  EXPECT_EQ(SceneLoader::load("Deep"), nullptr);
  // An assert, because the next line indexes the first entry.
  ASSERT_EQ(log.sink().lines.size(), 1u);
  const std::string& line = log.sink().lines[0].text;
  EXPECT_NE(line.find("scenes/Deep.json"), std::string::npos) << line.substr(0, 300);
  EXPECT_NE(line.find("nested deeper than"), std::string::npos) << line.substr(0, 300);
  EXPECT_LT(line.size(), 300u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeeplyNestedSceneFiles, ::testing::ValuesIn(kDeepFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoaderLimits, APrefabIncludingItselfThroughAnotherIsRefusedNamingTheChain) {
  file("prefabs/Door.json", R"({"objects": [{"name": "Door", "children": [{"prefab": "Frame"}]}]})");
  file("prefabs/Frame.json", R"({"objects": [{"name": "Frame", "children": [{"prefab": "Door"}]}]})");
  file("scenes/House.json", R"({"objects": [{"prefab": "Door"}]})");
  ScopedLogCapture log;
  EXPECT_EQ(SceneLoader::load("House"), nullptr);
  ASSERT_EQ(log.errorCount(), 1);
  // The chain starts at the first prefab that repeats, not at the scene: Door opens Frame, and
  // Frame opens Door again.
  EXPECT_TRUE(log.contains("prefab 'Door' contains itself (prefabs/Door.json -> prefabs/Frame.json -> prefabs/Door.json)"))
      << log.sink().lines[0].text;
}

TEST_F(LoaderLimits, AHugeValueAtFaultIsShownCutShort) {
  file("scenes/Big.json", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": ")" +
                              std::string(1'000'000, 'x') + R"("}]}]})");
  ScopedLogCapture log;
  ASSERT_NE(SceneLoader::load("Big"), nullptr);  // the field is skipped, the scene loads
  ASSERT_GE(log.errorCount(), 1);
  for (const LogLine& line : log.sink().lines) EXPECT_LT(line.text.size(), 400u) << line.text.substr(0, 400);
  // The searched text has no closing quote after the x's, so it matches a value cut at any later
  // point.
  EXPECT_TRUE(log.contains("field 'count': expected a number, got \"xxxx")) << log.sink().lines[0].text.substr(0, 400);
}

TEST_F(LoaderLimits, PathsOfVeryDeepHierarchiesAreBuiltWithoutRecursion) {
  Scene scene("Deep");
  Node* parent = nullptr;
  constexpr int kDepth = 100'000;
  for (int i = 0; i < kDepth; ++i) parent = &scene.createObject("n", parent).node();
  const std::string path = parent->path();
  // 100'000 one-letter names and 99'999 slashes make 199'999 characters.
  EXPECT_EQ(path.size(), 2u * kDepth - 1);
  EXPECT_EQ(path.substr(0, 6), "n/n/n/");
}

}  // namespace
}  // namespace tp
