// SPDX-License-Identifier: MIT
// World poses are cached per node: every write above a node must reach the pose read
// below it, however the write is made and however often the pose was read before.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace tp::test {
namespace {

// The world matrix worked out afresh from the locals, without the node's own code.
glm::mat4 chainMatrix(const Node& n) {
  // Read right to left: a point is scaled, then turned, then moved.
  glm::mat4 local = glm::translate(glm::mat4(1), n.localPosition()) * glm::mat4_cast(n.localRotation()) *
                    glm::scale(glm::mat4(1), n.localScale());
  // The parent's matrix goes on the left, so the local pose is applied first; the recursion ends
  // at a node without a parent.
  return n.parent() ? chainMatrix(*n.parent()) * local : local;
}

// Multiplies the rotations alone, so scale along the chain has no part in the result.
glm::quat chainRotation(const Node& n) {
  return n.parent() ? chainRotation(*n.parent()) * n.localRotation() : n.localRotation();
}

void expectNear(glm::vec3 a, glm::vec3 b) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-4f) << "axis " << i;
}

// Member order matters: the scene must exist before its objects, and each parent before its child.
// The leaf's offset has x and z parts, so turning a node above it about Y moves it, while other is
// a second root to reparent under.
struct Tree {
  Scene scene{"Tree"};
  GameObject& root = scene.createObject("Root");
  GameObject& middle = scene.createObject("Middle", &root.node());
  GameObject& leaf = scene.createObject("Leaf", &middle.node());
  GameObject& other = scene.createObject("Other");
  Tree() {
    root.node().setLocalPosition({1, 2, 3});
    middle.node().setLocalPosition({0, 1, 0});
    middle.node().setLocalEulerAngles({0, 30, 0});
    leaf.node().setLocalPosition({0.5f, 0, 2});
    other.node().setLocalPosition({-4, 0, 0});
    other.node().setLocalEulerAngles({0, 0, 90});
  }
};

struct Write {
  const char* name;
  std::function<void(Tree&)> apply;
};

class NodeWorldCache : public ::testing::TestWithParam<Write> {};

// The reads before the write fill whatever the node caches; without them a pose worked out for the
// first time would pass even if writes failed to reach it. The expected values are computed after
// the write, from the locals.
TEST_P(NodeWorldCache, APoseReadBeforeAWriteAboveItFollowsTheWrite) {
  Tree t;
  Node& leaf = t.leaf.node();
  const glm::vec3 before = leaf.position();
  (void)leaf.rotation();
  (void)leaf.localToWorld();
  (void)leaf.worldToLocal();
  GetParam().apply(t);
  const glm::mat4 expected = chainMatrix(leaf);
  // Column 3 of a glm matrix holds the translation.
  expectNear(leaf.position(), glm::vec3(expected[3]));
  // Guards the test itself: if a write left the leaf in place, a stale pose would match too.
  EXPECT_GT(glm::length(leaf.position() - before), 1e-3f) << "the write should move the leaf";
  const glm::quat r = leaf.rotation(), q = chainRotation(leaf);
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
  EXPECT_NEAR(std::abs(glm::dot(r, q)), 1.0f, 1e-5f);
  expectNear(leaf.forward(), q * glm::vec3(0, 0, 1));
  // The fourth component is 1, so the point takes the translation as well as the turn and scale.
  expectNear(leaf.transformPoint({1, 1, 1}), glm::vec3(expected * glm::vec4(1, 1, 1, 1)));
  expectNear(leaf.inverseTransformPoint(glm::vec3(expected * glm::vec4(1, 1, 1, 1))), {1, 1, 1});
}

// The writes cover the root, the middle and the leaf's own parent link. The reparenting cases pass
// false, which keeps the local pose, so the world pose changes with the new parent.
INSTANTIATE_TEST_SUITE_P(
    Writes, NodeWorldCache,
    ::testing::Values(
        Write{"RootLocalPosition", [](Tree& t) { t.root.node().setLocalPosition({5, 0, 0}); }},
        Write{"RootWorldPosition", [](Tree& t) { t.root.node().setPosition({0, 0, 7}); }},
        Write{"RootLocalRotation", [](Tree& t) { t.root.node().setLocalEulerAngles({0, 90, 0}); }},
        Write{"RootScale", [](Tree& t) { t.root.node().setLocalScale({2, 2, 2}); }},
        Write{"RootRotateAboutItself", [](Tree& t) { t.root.node().rotate({0, 45, 0}); }},
        Write{"RootTranslate", [](Tree& t) { t.root.node().translate({0, 0, 1}); }},
        Write{"MiddleWorldRotation", [](Tree& t) { t.middle.node().setRotation(eulerDegrees({10, 0, 0})); }},
        Write{"MiddleBothAtOnce",
              [](Tree& t) { t.middle.node().setPositionAndRotation({3, 3, 3}, eulerDegrees({0, -60, 0})); }},
        Write{"MiddleLookAt", [](Tree& t) { t.middle.node().lookAt({-10, 1, 4}); }},
        Write{"MiddleMovedUnderAnotherParent", [](Tree& t) { t.middle.node().setParent(&t.other.node(), false); }},
        Write{"MiddleMadeARoot", [](Tree& t) { t.middle.node().setParent(nullptr, false); }},
        Write{"LeafMovedUnderAnotherParent", [](Tree& t) { t.leaf.node().setParent(&t.other.node(), false); }}),
    [](const ::testing::TestParamInfo<Write>& info) { return std::string(info.param.name); });

// What watchers of a node (the physics) hear: a write that changes its pose, never
// one that writes the pose it has.
int reports = 0;

// Resets the count and installs the hook for one scope. The destructor removes it, so writes in
// later tests are not counted. The lambda captures nothing, which is why the counter lives outside
// the struct.
struct CountedReports {
  CountedReports() {
    reports = 0;
    Node::setChangeHook([](Node&) { ++reports; });
  }
  ~CountedReports() { Node::setChangeHook(nullptr); }
};

struct LeafWrite {
  const char* name;
  void (*apply)(Node&);
};

class NodeWriteReports : public ::testing::TestWithParam<LeafWrite> {};

// The counter is created after the tree, so the setup writes are not counted. The same write is
// then applied twice, and the count has to stay at 1 after the second.
TEST_P(NodeWriteReports, AreHeardOnceAndNotWhenWrittenAgainAsTheyAre) {
  Tree t;
  Node& leaf = t.leaf.node();
  // Marks the leaf as watched before any counted write, as the hook is there for watched nodes.
  leaf.addWatch(1);
  CountedReports counted;
  GetParam().apply(leaf);
  EXPECT_EQ(reports, 1);
  // Taken between the two writes, so the last check shows that the repeat left the leaf where it
  // was.
  const glm::mat4 after = chainMatrix(leaf);
  GetParam().apply(leaf);
  EXPECT_EQ(reports, 1) << "written again as it is";
  expectNear(leaf.position(), glm::vec3(after[3]));
}

// Each value must differ from the leaf's starting pose, or the first write would report nothing:
// the local position starts at (0.5, 0, 2) and becomes (2, 0, 1). BothAtOnce changes position and
// rotation yet must count as one report.
INSTANTIATE_TEST_SUITE_P(
    Writes, NodeWriteReports,
    ::testing::Values(LeafWrite{"LocalPosition", [](Node& n) { n.setLocalPosition({2, 0, 1}); }},
                      LeafWrite{"WorldPosition", [](Node& n) { n.setPosition({-3, 4, 5}); }},
                      LeafWrite{"LocalRotation", [](Node& n) { n.setLocalRotation(eulerDegrees({0, 20, 0})); }},
                      LeafWrite{"WorldRotation", [](Node& n) { n.setRotation(eulerDegrees({15, 0, 5})); }},
                      LeafWrite{"LocalEulerAngles", [](Node& n) { n.setLocalEulerAngles({0, 0, 45}); }},
                      LeafWrite{"LocalScale", [](Node& n) { n.setLocalScale({1, 3, 1}); }},
                      LeafWrite{"BothAtOnce",
                                [](Node& n) { n.setPositionAndRotation({1, 1, 1}, eulerDegrees({0, 70, 0})); }}),
    [](const ::testing::TestParamInfo<LeafWrite>& info) { return std::string(info.param.name); });

TEST(NodeWorldCacheTest, AReparentKeepingTheWorldPoseKeepsIt) {
  Tree t;
  const glm::vec3 before = t.leaf.node().position();
  // With true the local pose is reworked against the new parent, which is itself moved and turned,
  // so that the world position stays.
  t.leaf.node().setParent(&t.other.node(), true);
  expectNear(t.leaf.node().position(), before);
  // Moving the new parent shows that the leaf now follows it, and not the pose kept from before
  // the reparent.
  t.other.node().setLocalPosition({0, 10, 0});
  expectNear(t.leaf.node().position(), glm::vec3(chainMatrix(t.leaf.node())[3]));
}

TEST(NodeWorldCacheTest, ADestroyedObjectIsPlacedByItsLocalPoseAlone) {
  Engine engine;
  auto scene = std::make_unique<Scene>("Live");
  GameObject& root = scene->createObject("Root");
  GameObject& leaf = scene->createObject("Leaf", &root.node());
  root.node().setLocalPosition({10, 0, 0});
  leaf.node().setLocalPosition({1, 0, 0});
  // Only the pointer moves; the scene stays at its address, so root and leaf still refer to its
  // objects.
  engine.replaceActiveScene(std::move(scene));
  // 10 from the root plus 1 of its own gives 11. This read also fills the cache before the object
  // is destroyed.
  expectNear(leaf.node().position(), {11, 0, 0});
  GameObject::destroyImmediate(leaf);  // held until the frame's end
  ASSERT_TRUE(leaf.isDestroyed());
  // The root's 10 no longer counts, so the 11 read earlier must not be returned again.
  expectNear(leaf.node().position(), {1, 0, 0});
}

}  // namespace
}  // namespace tp::test
