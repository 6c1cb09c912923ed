// SPDX-License-Identifier: MIT
// Saved navmeshes, their build keys, and the bakes that scenes load instead
// of building.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include <DetourNavMesh.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nav/nav_bake.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_query.h"
#include "platform/nav/nav_scenes.h"
#include "platform/nav/nav_system.h"
#include "platform/nav/navigation.h"
#include "platform/reflect/scene_loader.h"

namespace tp {
namespace {

constexpr double kFrame = 1.0 / 60;

TEST(NavMeshSaved, LoadsBackAsTheSameMeshWithTheSamePolygonIds) {
  const NavGeometry house = navtest::house();  // several tiles
  const auto built = NavMesh::build(house);
  ASSERT_TRUE(built);
  // With a single tile the test would say nothing about how tiles and the links between them
  // survive saving.
  ASSERT_GT(built->tileCount(), 1);
  const std::vector<std::uint8_t> bytes = built->save();
  const auto loaded = NavMesh::load(bytes);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->tileCount(), built->tileCount());
  EXPECT_EQ(loaded->polygonCount(), built->polygonCount());
  EXPECT_EQ(loaded->boundsMin(), built->boundsMin());
  EXPECT_EQ(loaded->boundsMax(), built->boundsMax());
  EXPECT_EQ(loaded->settings().tileSize, built->settings().tileSize);
  // Saving the loaded mesh gives the same bytes again, so nothing was lost or reordered on the
  // way.
  EXPECT_TRUE(loaded->save() == bytes);
  // Paths across rooms take the same corners on both.
  const NavQuery a(*built), b(*loaded);
  // Both routes run between rooms of the house, so they have to pass through doors and give
  // corners to compare.
  for (const auto& [from, to] : {std::pair{glm::vec3(-15, 0, -15), glm::vec3(15, 0, 15)},
                                 std::pair{glm::vec3(-15, 0, 15), glm::vec3(5, 0, -5)}}) {
    const NavPath pa = a.findPath(from, to), pb = b.findPath(from, to);
    // Without this, two queries that failed alike would count as equal.
    ASSERT_TRUE(pa.complete());
    EXPECT_EQ(pa.status, pb.status);
    // Exact equality, with no tolerance: both meshes hold the same vertices and the search visits
    // them in the same way.
    EXPECT_EQ(pa.corners, pb.corners);
  }
}

TEST(NavMeshSaved, BytesThatAreNotAWholeSavedMeshAreRefusedWithOneWarning) {
  NavGeometry g;
  navtest::addFloor(g, {0, 0}, {6, 6});
  const std::vector<std::uint8_t> good = NavMesh::build(g)->save();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> badMagic = good, badTile = good;
  // Flipping the first byte spoils the saved mesh's own mark, so the data is refused before any
  // tile matters.
  badMagic[0] ^= 0xff;
  // The tile's own header, which Detour checks as it adds the tile.
  const int detourMagic = DT_NAVMESH_MAGIC;
  // Finds the first tile by searching for Detour's magic number in this machine's byte order,
  // which avoids relying on the offset of the tile data.
  auto tile = std::search(badTile.begin(), badTile.end(), reinterpret_cast<const std::uint8_t*>(&detourMagic),
                          reinterpret_cast<const std::uint8_t*>(&detourMagic) + sizeof detourMagic);
  // Must stop the test here, since the next line writes through the iterator.
  ASSERT_NE(tile, badTile.end());
  *tile ^= 0xff;
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0);
  const std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 40);
  // One byte short is the smallest cut, and it falls in the data of the last tile.
  const std::vector<std::uint8_t> lastTileCut(good.begin(), good.end() - 1);
  for (const Case& c : {Case{"empty", {}}, Case{"another file", badMagic}, Case{"a trailing byte", trailing},
                        Case{"cut in its header", headerOnly}, Case{"cut in its last tile", lastTileCut},
                        Case{"a tile Detour refuses", badTile}}) {
    SCOPED_TRACE(c.what);
    // A capture for each case, so that the count below starts from zero every time.
    ScopedLogCapture log;
    EXPECT_FALSE(NavMesh::load(c.bytes, "test mesh"));
    // Fatal on a mismatch, because the next checks read the first line.
    ASSERT_EQ(log.sink().lines.size(), 1u);
    EXPECT_EQ(log.sink().lines[0].level, LogLevel::Warning);
    EXPECT_NE(log.sink().lines[0].text.find("test mesh"), std::string::npos);
  }
}

TEST(NavMeshBuildKey, ChangesWithAnyPartOfTheInputAndOnlyThen) {
  NavGeometry g;
  navtest::addFloor(g, {0, 0}, {6, 6});
  navtest::addBlock(g, {0, 0}, {1, 1});
  const NavBuildSettings s;
  const std::uint64_t key = NavMesh::buildKey(g, s);
  // Equal copies give an equal key: it depends on the contents and not on where they are stored.
  EXPECT_EQ(NavMesh::buildKey(NavGeometry(g), NavBuildSettings{}), key);

  NavGeometry moved = g, area = g, more = g, reordered = g;
  // The smallest step a float can take, so not even a tiny change of a vertex may be rounded away.
  moved.vertices[3].x = std::nextafter(moved.vertices[3].x, 100.0f);
  // The last triangle belongs to the block added last, so this turns an obstacle triangle walkable
  // without touching its shape.
  area.areas.back() = NavArea::Walkable;
  navtest::addBlock(more, {2, 2}, {0.5f, 0.5f});
  // The same vertices in another order within one triangle count as different input.
  std::swap(reordered.indices[0], reordered.indices[1]);
  for (const NavGeometry* other : {&moved, &area, &more, &reordered}) EXPECT_NE(NavMesh::buildKey(*other, s), key);

  NavBuildSettings radius = s, partition = s, tile = s;
  radius.agentRadius += 0.01f;
  partition.partition = NavPartition::Watershed;
  tile.tileSize = 32;
  for (const NavBuildSettings* other : {&radius, &partition, &tile}) EXPECT_NE(NavMesh::buildKey(g, *other), key);
}

TEST(NavBakeFile, EncodesItsEntriesAndRefusesAnythingElse) {
  NavBake bake;
  bake.put({1, {1, 2, 3}});
  bake.put({2, {}});
  // Key 1 is already present, so its mesh is replaced and two entries remain instead of three.
  bake.put({1, {4, 5}});  // replaces the first
  ASSERT_EQ(bake.entries.size(), 2u);
  const std::vector<std::uint8_t> bytes = bake.encode();
  const auto back = NavBake::decode(bytes);
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->find(1));
  EXPECT_EQ(back->find(1)->mesh, (std::vector<std::uint8_t>{4, 5}));
  ASSERT_TRUE(back->find(2));
  // An entry with an empty mesh is kept and can be found, which differs from a key that is absent,
  // such as 3.
  EXPECT_TRUE(back->find(2)->mesh.empty());
  EXPECT_FALSE(back->find(3));
  // Cuts at the very start, early on and one byte before the end: a shortened file is refused as a
  // whole, not read as far as it goes.
  for (std::size_t cut : {std::size_t{0}, std::size_t{5}, std::size_t{12}, bytes.size() - 1})
    EXPECT_FALSE(NavBake::decode(std::span(bytes).first(cut))) << "cut at " << cut;
  std::vector<std::uint8_t> trailing = bytes;
  trailing.push_back(0);
  EXPECT_FALSE(NavBake::decode(trailing));
}

/// A 12 x 12 m room cut in two by a wall; the agent makes the scene build its
/// navmesh as it starts.
const char* kRoomScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "size": [12, 0.2, 12]}]},
  {"name": "Wall", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [0.2, 2, 12]}]},
  {"name": "Walker", "position": [-4, 0, 0], "components": [{"type": "NavMeshAgent"}]}]})";

class SceneNavmeshBakes : public ::testing::Test {
 protected:
  // The cache is shared by the whole process and these tests use one scene name, so a bake left
  // behind would be picked up by the next test.
  ~SceneNavmeshBakes() override { NavBake::cache().clear(); }
  // The name "BakedRoom" is the one the bakes are cached under; with another name the scene would
  // not find them.
  void load() { engine.replaceActiveScene(SceneLoader::parse(Json::parse(kRoomScene), "test", "BakedRoom")); }
  /// The key and the mesh the room builds from its colliders.
  std::pair<std::uint64_t, std::vector<std::uint8_t>> builtRoom() {
    // Call this before planting a bake: the expectation below fails if the mesh was loaded instead
    // of built.
    load();
    engine.step(kFrame);
    NavSystem& nav = NavSystem::get();
    EXPECT_FALSE(nav.meshIsBaked());
    return {nav.lastBuildKey(), nav.mesh()->save()};
  }
  /// A mesh unlike the room's: open floor, no wall.
  static std::vector<std::uint8_t> openFloor() {
    // The same 12 x 12 m floor without the wall, so reachability across the middle tells the two
    // meshes apart.
    NavGeometry g;
    navtest::addFloor(g, {0, 0}, {12, 12});
    return NavMesh::build(g)->save();
  }
  Engine engine;
};

TEST_F(SceneNavmeshBakes, AMeshBakedUnderTheSceneInputsKeyIsLoadedInsteadOfBuilt) {
  // Learns the key from a real build, since a bake is accepted under exactly that key.
  const auto [key, mesh] = builtRoom();
  EXPECT_FALSE(Navigation::reachable({-4, 0, 0}, {4, 0, -5})) << "the wall parts them";
  // Planted under the room's key, the open floor shows that the bake was taken.
  auto bake = std::make_shared<NavBake>();
  bake->put({key, openFloor()});
  NavBake::cache().put("BakedRoom", bake);
  ScopedLogCapture log;
  // The scene is loaded again because the bake was planted after the first load had built its
  // mesh.
  load();
  engine.step(kFrame);
  EXPECT_TRUE(NavSystem::get().meshIsBaked());
  // The key is worked out from the scene's colliders even when the mesh then comes from the bake.
  EXPECT_EQ(NavSystem::get().lastBuildKey(), key);
  EXPECT_TRUE(Navigation::reachable({-4, 0, 0}, {4, 0, -5}));
  EXPECT_TRUE(log.sink().lines.empty());
  // The baking tool's way: builds afresh whatever the bake holds.
  NavSystem::get().setUseBakes(false);
  ASSERT_TRUE(NavSystem::get().rebuild());
  EXPECT_FALSE(NavSystem::get().meshIsBaked());
  // The same bytes as the first build: building is repeatable, and the planted open floor has left
  // no trace.
  EXPECT_TRUE(NavSystem::get().mesh()->save() == mesh);
}

TEST_F(SceneNavmeshBakes, ABakeOfOtherInputsIsPassedOverWithOneLineAndTheMeshBuilt) {
  const auto [key, mesh] = builtRoom();
  auto bake = std::make_shared<NavBake>();
  // Any key but the room's own will do. The bake is found by the scene's name but holds no entry
  // for these inputs.
  bake->put({key + 1, openFloor()});
  NavBake::cache().put("BakedRoom", bake);
  ScopedLogCapture log;
  load();
  engine.step(kFrame);
  EXPECT_FALSE(NavSystem::get().meshIsBaked());
  // The open floor was not used in spite of the matching name; the result equals the mesh built
  // from the colliders.
  EXPECT_TRUE(NavSystem::get().mesh()->save() == mesh);
  ASSERT_EQ(log.sink().lines.size(), 1u);
  // The line names the scene, so that a reader of the log knows which bake no longer fits.
  EXPECT_NE(log.sink().lines[0].text.find("'BakedRoom'"), std::string::npos);
  EXPECT_NE(log.sink().lines[0].text.find("bake"), std::string::npos);
}

TEST_F(SceneNavmeshBakes, ASceneWithoutABakeBuildsQuietly) {
  ScopedLogCapture log;
  builtRoom();
  EXPECT_TRUE(NavSystem::get().mesh());
  // Having no bake at all is normal and goes unreported, unlike a bake that lacks the scene's key.
  EXPECT_TRUE(log.sink().lines.empty());
}

}  // namespace
}  // namespace tp
