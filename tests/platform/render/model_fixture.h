// SPDX-License-Identifier: MIT
#pragma once
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <tiny_gltf.h>

namespace tp::test {

/// A tiny character written as .glb by tinygltf: the skeleton
///   Root > Hips > Spine > Arm, Hips > Leg (all 0.5 m apart up +Y, Arm 0.5 m
///   along +X from Spine), a skinned mesh "Body" (a thin vertical box bound
///   to Hips for its lower half and Spine for the upper, and an arm box along
///   +X bound to Arm), and a prop "Crate" (one 1 m square on the floor) with
///   a child "Lid".
/// Clips: "Wave" turns Arm 90 degrees about +Z over 1 s and slides Root
///   along +X (root motion the engine must leave out); "Carry" turns Spine
///   and Leg 60 degrees about +X (held); "Step" keys Leg with STEP keys.
/// Materials: "Skin" (opaque red), "Glass" (blended, alpha 0.5).
class TinyModel {
 public:
  // The model is complete once constructed, so a test can change `gltf` before write(), which
  // stores whatever it holds by then.
  TinyModel() { build(); }

  // Its parts refer to each other by position in these lists, so a new node, mesh or joint belongs
  // at the end of its list, or the indices after it shift.
  tinygltf::Model gltf;

  /// Writes the model to `file`; false when tinygltf cannot.
  bool write(const std::filesystem::path& file) const {
    tinygltf::TinyGLTF writer;
    // The flags embed images and buffers, turn pretty printing off and ask for binary output, so
    // the .glb stands alone with no side files.
    return writer.WriteGltfSceneToFile(&gltf, file.string(), true, true, false, true);
  }

  // The first node of that name wins, and -1 means none. build() indexes with the result directly,
  // so the name must exist there.
  int node(const std::string& name) const {
    for (std::size_t i = 0; i < gltf.nodes.size(); ++i)
      if (gltf.nodes[i].name == name) return static_cast<int>(i);
    return -1;
  }

 private:
  // Appends `values` to buffer 0 as a new view and accessor and returns the accessor's index. T
  // must be the storage type of `componentType`, because the bytes are copied unconverted.
  template <class T>
  int accessor(const std::vector<T>& values, int type, int componentType, int target = 0) {
    // Padding to four bytes keeps float data aligned after shorter types: three 16-bit indices
    // take 6 bytes, so 2 zeros would follow before the next view.
    tinygltf::Buffer& buffer = gltf.buffers[0];
    while (buffer.data.size() % 4) buffer.data.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    // Taken after the padding and before the insert, so it points at the first byte of the new
    // data.
    view.byteOffset = buffer.data.size();
    view.byteLength = values.size() * sizeof(T);
    view.target = target;
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    buffer.data.insert(buffer.data.end(), bytes, bytes + view.byteLength);
    gltf.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = static_cast<int>(gltf.bufferViews.size() - 1);
    a.componentType = componentType;
    a.type = type;
    // Elements, not scalars: the body's 72 position floats are 288 bytes, and 288 / (3 * 4) gives
    // 24 vertices.
    a.count = values.size() * sizeof(T) /
              (tinygltf::GetNumComponentsInType(type) * tinygltf::GetComponentSizeInBytes(componentType));
    // glTF requires bounds on POSITION accessors. Translation keys have the same type and get them
    // too, which does no harm.
    if (type == TINYGLTF_TYPE_VEC3 && componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
      const auto* f = reinterpret_cast<const float*>(values.data());
      a.minValues = {1e9, 1e9, 1e9};
      a.maxValues = {-1e9, -1e9, -1e9};
      for (std::size_t i = 0; i < a.count; ++i)
        for (int c = 0; c < 3; ++c) {
          a.minValues[c] = std::min(a.minValues[c], double(f[i * 3 + c]));
          a.maxValues[c] = std::max(a.maxValues[c], double(f[i * 3 + c]));
        }
    }
    gltf.accessors.push_back(a);
    return static_cast<int>(gltf.accessors.size() - 1);
  }

  // `at` is relative to the parent, which must already be in the list. A node with parent -1 must
  // also be named in the scene's root list.
  int addNode(const std::string& name, glm::vec3 at, int parent) {
    tinygltf::Node n;
    n.name = name;
    n.translation = {at.x, at.y, at.z};
    gltf.nodes.push_back(n);
    int index = static_cast<int>(gltf.nodes.size() - 1);
    if (parent >= 0) gltf.nodes[parent].children.push_back(index);
    return index;
  }

  /// A box from `lo` to `hi` with every vertex bound to `joint`.
  static void addBox(glm::vec3 lo, glm::vec3 hi, float joint, std::vector<float>& pos, std::vector<std::uint16_t>& idx,
                     std::vector<std::uint8_t>& joints, std::vector<float>& weights) {
    // Counts the vertices already present, so boxes can share one list: the third box starts at
    // 16.
    const auto base = static_cast<std::uint16_t>(pos.size() / 3);
    for (int i = 0; i < 8; ++i) {
      // The bits of i pick the corner, bit 0 for x, bit 1 for y and bit 2 for z; i = 5 gives
      // (hi.x, lo.y, hi.z).
      glm::vec3 p(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
      pos.insert(pos.end(), {p.x, p.y, p.z});
      // `joint` is a position in the skin's joint list, not a node index. With a weight of 1 on
      // the first slot, the other three slots have no effect.
      joints.insert(joints.end(), {static_cast<std::uint8_t>(joint), 0, 0, 0});
      weights.insert(weights.end(), {1, 0, 0, 0});
    }
    // Each row walks round one face counter-clockwise seen from outside, the front side in glTF.
    // The loop splits it into triangles 0-1-2 and 0-2-3, so a box adds 36 indices.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces)
      for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) idx.push_back(static_cast<std::uint16_t>(base + k));
  }

  // `targets` and `values` run in parallel, one channel each. values[i] needs four floats per time
  // for a rotation (x, y, z, w) and three for any other path.
  void addClip(const std::string& name, std::vector<std::pair<int, std::string>> targets, std::vector<float> times,
               std::vector<std::vector<float>> values, std::string interpolation = "LINEAR") {
    tinygltf::Animation anim;
    anim.name = name;
    // One time accessor serves all the samplers of the clip, so every channel has the same keys.
    int input = accessor(times, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_FLOAT);
    for (std::size_t i = 0; i < targets.size(); ++i) {
      tinygltf::AnimationSampler s;
      s.input = input;
      s.output = accessor(values[i], targets[i].second == "rotation" ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3,
                          TINYGLTF_COMPONENT_TYPE_FLOAT);
      s.interpolation = interpolation;
      anim.samplers.push_back(s);
      tinygltf::AnimationChannel c;
      c.sampler = static_cast<int>(i);
      c.target_node = targets[i].first;
      c.target_path = targets[i].second;
      anim.channels.push_back(c);
    }
    gltf.animations.push_back(anim);
  }

  void build() {
    gltf.asset.version = "2.0";
    gltf.asset.generator = "test";
    // accessor() writes into buffers[0], so the buffer must exist before the first call.
    gltf.buffers.resize(1);

    // Offsets add up along the chain: Arm rests at (0.5, 1, 0), and Leg goes back down from Hips
    // to the origin. The inverse bind matrices below repeat these sums by hand and must change
    // with them.
    int root = addNode("Root", {0, 0, 0}, -1);
    int hips = addNode("Hips", {0, 0.5f, 0}, root);
    int spine = addNode("Spine", {0, 0.5f, 0}, hips);
    int arm = addNode("Arm", {0.5f, 0, 0}, spine);
    int leg = addNode("Leg", {0, -0.5f, 0}, hips);
    int body = addNode("Body", {0, 0, 0}, -1);
    int crate = addNode("Crate", {2, 0, 0}, -1);
    addNode("Lid", {0, 0.5f, 0}, crate);

    tinygltf::Material skin;
    skin.name = "Skin";
    skin.pbrMetallicRoughness.baseColorFactor = {1, 0, 0, 1};
    tinygltf::Material glass;
    glass.name = "Glass";
    glass.alphaMode = "BLEND";
    glass.pbrMetallicRoughness.baseColorFactor = {0, 0, 1, 0.5};
    gltf.materials = {skin, glass};

    // Joints of the skin, in order: Root, Hips, Spine, Arm, Leg.
    std::vector<float> pos, weights;
    std::vector<std::uint16_t> idx;
    std::vector<std::uint8_t> joints;
    // Corners are in model space at rest, not relative to the joint. Vertices 0-7 follow Hips,
    // 8-15 Spine and 16-23 Arm.
    addBox({-0.15f, 0.0f, -0.1f}, {0.15f, 1.0f, 0.1f}, 1, pos, idx, joints, weights);
    addBox({-0.15f, 1.0f, -0.1f}, {0.15f, 1.5f, 0.1f}, 2, pos, idx, joints, weights);
    addBox({0.15f, 0.95f, -0.05f}, {0.9f, 1.05f, 0.05f}, 3, pos, idx, joints, weights);
    tinygltf::Primitive bodyPart;
    // The order of these calls numbers the buffer views: 0 positions, 1 joints, 2 weights, 3
    // indices. The bad-model tests pick views by number.
    bodyPart.attributes["POSITION"] = accessor(pos, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, 34962);
    bodyPart.attributes["JOINTS_0"] = accessor(joints, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, 34962);
    bodyPart.attributes["WEIGHTS_0"] = accessor(weights, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT, 34962);
    bodyPart.indices = accessor(idx, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 34963);
    bodyPart.material = 0;
    bodyPart.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh bodyMesh;
    bodyMesh.name = "BodyMesh";
    bodyMesh.primitives = {bodyPart};

    std::vector<float> square = {-0.5f, 0, -0.5f, -0.5f, 0, 0.5f, 0.5f, 0, 0.5f, 0.5f, 0, -0.5f};
    std::vector<std::uint16_t> squareIdx = {0, 1, 2, 0, 2, 3};
    tinygltf::Primitive cratePart;
    cratePart.attributes["POSITION"] = accessor(square, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, 34962);
    cratePart.indices = accessor(squareIdx, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 34963);
    cratePart.material = 1;
    cratePart.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh crateMesh;
    crateMesh.name = "CrateMesh";
    crateMesh.primitives = {cratePart};
    gltf.meshes = {bodyMesh, crateMesh};
    gltf.nodes[body].mesh = 0;
    gltf.nodes[body].skin = 0;
    gltf.nodes[crate].mesh = 1;
    // Lid shares the crate's mesh, so the same square is drawn again 0.5 m higher.
    gltf.nodes[node("Lid")].mesh = 1;

    // Inverse bind matrices: each joint's rest position, undone.
    std::vector<float> inverseBind;
    // Must keep the order of `s.joints` below, since a joint and its matrix are matched by
    // position.
    for (glm::vec3 at : {glm::vec3(0), glm::vec3(0, 0.5f, 0), glm::vec3(0, 1, 0), glm::vec3(0.5f, 1, 0), glm::vec3(0, 0, 0)}) {
      glm::mat4 m(1);
      // Negating the translation is a full inverse only because the rest pose has no turn or
      // scale. Spine, at (0, 1, 0), gets (0, -1, 0).
      m[3] = glm::vec4(-at, 1);
      const float* f = &m[0][0];
      inverseBind.insert(inverseBind.end(), f, f + 16);
    }
    tinygltf::Skin s;
    s.name = "Skeleton";
    s.joints = {root, hips, spine, arm, leg};
    s.inverseBindMatrices = accessor(inverseBind, TINYGLTF_TYPE_MAT4, TINYGLTF_COMPONENT_TYPE_FLOAT);
    gltf.skins = {s};

    // A quaternion holds half the angle: sin 45 = cos 45 = sqrt(0.5), so (0, 0, h, h) is 90
    // degrees about Z.
    const float h = std::sqrt(0.5f);
    // Arm's channel comes first, and a test reads it as channels[0]. Root travels 3 m in the same
    // second.
    addClip("Wave", {{arm, "rotation"}, {root, "translation"}}, {0, 1},
            {{0, 0, 0, 1, 0, 0, h, h}, {0, 0, 0, 3, 0, 0}});
    // Half of 60 degrees again, giving about (0.5, 0, 0, 0.866). Both keys are equal, so the pose
    // holds for the whole clip.
    const float s60 = std::sin(glm::radians(30.0f)), c60 = std::cos(glm::radians(30.0f));
    addClip("Carry", {{spine, "rotation"}, {leg, "rotation"}}, {0, 1},
            {{s60, 0, 0, c60, s60, 0, 0, c60}, {s60, 0, 0, c60, s60, 0, 0, c60}});
    // With STEP, Leg stays at its first key and jumps to y = 1 at one second instead of sliding
    // there.
    addClip("Step", {{leg, "translation"}}, {0, 1}, {{0, 0, 0, 0, 1, 0}}, "STEP");

    tinygltf::Scene scene;
    // Only the parentless nodes are listed; the others are reached through their parents'
    // children.
    scene.nodes = {root, body, crate};
    gltf.scenes = {scene};
    gltf.defaultScene = 0;
  }
};

}  // namespace tp::test
