// SPDX-License-Identifier: MIT
// An object's path: its own and its parents' names joined by '/', root first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace tp {
namespace {

struct PathCase {
  const char* label;
  std::vector<std::string> names;  // root first; each the child of the one before
  const char* path;                // of the last
};

class NodePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(NodePath, JoinsTheNamesFromTheRoot) {
  Engine engine;
  Scene& scene = engine.activeScene();
  Node* parent = nullptr;
  GameObject* last = nullptr;
  for (const std::string& name : GetParam().names) {
    last = &scene.createObject(name, parent);
    parent = &last->node();
  }
  EXPECT_EQ(last->node().path(), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Names, NodePath,
                         ::testing::Values(PathCase{"Root", {"House"}, "House"},
                                           PathCase{"Deep", {"House", "Ground", "Kitchen", "Door"}, "House/Ground/Kitchen/Door"},
                                           PathCase{"EmptyRoot", {"", "Door"}, "/Door"},
                                           PathCase{"EmptyMiddle", {"House", "", "Door"}, "House//Door"},
                                           PathCase{"EmptyLeaf", {"House", ""}, "House/"},
                                           PathCase{"Alone", {""}, ""}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tp
