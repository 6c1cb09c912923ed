// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/reflect/assets.h"
#include "platform/render/model.h"

namespace tp {
namespace {

// Reads the model files that ship with the game and checks that they contain the nodes and clips
// looked up by name. The helper points the shared model cache at the shipped folder, asks it for
// the file's path and parses that file directly. One test compares the two characters' skeletons
// and clips, the other goes through lists of part names. The cache directory is static state that
// outlives a test, so it is set on each call and cleared at the end of the second test.
ModelAsset shipped(const char* name) {
  Model::cache().setDirectory(assets::root() / "models");
  return Model::read(Model::cache().fileOf(name), name, std::string("models/") + name + ".glb");
}

TEST(ShippedModels, CharactersShareOneSkeletonAndCarryEveryClipTheAnimatorsName) {
  const std::vector<std::string> bones = {"Root",      "Hips",       "Spine",      "Chest",      "Neck",
                                          "Head",      "Shoulder.L", "UpperArm.L", "LowerArm.L", "Hand.L",
                                          "Shoulder.R", "UpperArm.R", "LowerArm.R", "Hand.R",     "UpperLeg.L",
                                          "LowerLeg.L", "Foot.L",     "UpperLeg.R", "LowerLeg.R", "Foot.R"};
  // One list per character, filled in the order of `bones`, so the same index means the same bone
  // in both.
  std::vector<std::string> paths[2];
  int index = 0;
  for (const char* name : {"Kid", "Owner"}) {
    SCOPED_TRACE(name);
    ModelAsset m = shipped(name);
    for (const std::string& bone : bones) {
      int n = m->findNode(bone);
      // This has to stop the test, since n is used as an index right after it.
      ASSERT_GE(n, 0) << bone;
      const std::string& path = m->nodes[n].path;  // under the file's own top node
      // Cutting up to the first slash turns a path such as "Top/Root/Hips" into "Root/Hips".
      // Without a slash, find() gives npos, npos + 1 wraps to 0 and the whole path is kept.
      paths[index].push_back(path.substr(path.find('/') + 1));
    }
    for (const char* clip : {"Idle", "Walk", "Run", "CrouchWalk", "PickUp", "Carry", "Attack", "HitFall", "Hurrah",
                             "LookAround", "Sit"})
      EXPECT_NE(m->findClip(clip), nullptr) << clip;
    int skinned = 0;
    // The condition counts as 0 or 1. A negative skin means the node has none, and a node needs
    // both a skin and a mesh to count.
    for (const ModelNode& n : m->nodes) skinned += n.skin >= 0 && !n.meshes.empty();
    EXPECT_EQ(skinned, 1);
    ++index;
  }
  // Equal paths mean that every bone has the same chain of parents in both files, which is more
  // than having the same names.
  EXPECT_EQ(paths[0], paths[1]);
}

TEST(ShippedModels, HousePartsFurnitureAndPropsHoldTheirNamedParts) {
  struct File {
    const char* name;
    std::vector<const char*> parts;
  };
  for (const File& f : {File{"HouseParts", {"Wall", "WallDoor", "WallWindow", "Floor", "Stairs", "DoorLeaf", "GarageDoor",
                                            "Hatch", "Fence", "Pavement", "Lawn"}},
                        File{"Furniture", {"Sofa", "Armchair", "TV", "Shelf", "CoffeeTable", "Fridge", "FridgeDoor",
                                           "KitchenCounter", "Stove", "Table", "Chair", "Bed", "Wardrobe", "Desk",
                                           "SchoolDesk", "Blackboard", "Workbench", "Car", "Barrel", "AquariumTank",
                                           "Boxes", "Shed", "Bathtub", "Toilet", "Sink", "Lamp"}},
                        File{"Props", {"SchoolBag", "Homework", "Scooter", "RampPart", "PetrolCan", "Matches", "Bonfire",
                                       "PottedPlant", "Skull", "Cookie", "CookieTray", "ToyShark", "Worm", "Leaf",
                                       "Rust", "Algae", "Brush", "Toothbrush", "Polisher", "Knife", "Scissors",
                                       "Bandage", "Syringe", "Cotton", "Dog", "AlarmClock", "Footprint"}}}) {
    SCOPED_TRACE(f.name);
    ModelAsset m = shipped(f.name);
    // A missing part does not end the loop, so one run reports them all.
    for (const char* part : f.parts) EXPECT_GE(m->findNode(part), 0) << part;
  }
  // Gives up the shipped folder, so later users of the cache do not go on looking there.
  Model::cache().setDirectory({});
}

}  // namespace
}  // namespace tp
