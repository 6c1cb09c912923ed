// SPDX-License-Identifier: MIT
// Turns what tinygltf parsed into the engine's Model, checking every index
// and byte range so that a bad file is refused instead of read past its end.
#include <cstring>
#include <map>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <tiny_gltf.h>

#include "platform/reflect/load_context.h"
#include "platform/render/model.h"

namespace tp {
namespace {

/// The file being read, for error messages.
struct Reader {
  const tinygltf::Model& g;
  std::string label;
  // Filled in stages by the functions below; readSkins looks at the nodes and meshes that
  // readNodes left here.
  Model& out;

  // Does not return, so the code after a failed check can rely on what was checked.
  [[noreturn]] void fail(const std::string& message) const { throw LoadError(label + ": " + message); }

  template <class V>
  void checkIndex(int index, const V& list, const std::string& what) const {
    // A negative index fails too, so where -1 means "none" the caller has to test for that first.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
      fail(what + " " + std::to_string(index) + " is not in the file (it has " + std::to_string(list.size()) + ")");
  }
};

/// An accessor's elements read as floats (normalised integers scaled to 0..1)
/// or as whole numbers, after checking that they lie inside their buffer.
class Accessor {
 public:
  // Follows accessor, buffer view and buffer in turn, checking each index before it is used to
  // reach the next.
  Accessor(const Reader& r, int index, const std::string& what) {
    r.checkIndex(index, r.g.accessors, what + ": accessor");
    const tinygltf::Accessor& a = r.g.accessors[index];
    if (a.sparse.isSparse) r.fail(what + ": sparse accessors are not supported");
    r.checkIndex(a.bufferView, r.g.bufferViews, what + ": buffer view");
    const tinygltf::BufferView& v = r.g.bufferViews[a.bufferView];
    r.checkIndex(v.buffer, r.g.buffers, what + ": buffer");
    const tinygltf::Buffer& b = r.g.buffers[v.buffer];
    components_ = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    componentSize_ = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    // Must come before the sizes are cast to size_t below, where a negative one would turn into a
    // huge number.
    if (components_ <= 0 || componentSize_ <= 0) r.fail(what + ": unknown accessor type");
    type_ = a.componentType;
    normalized_ = a.normalized;
    count_ = a.count;
    const std::size_t element = static_cast<std::size_t>(components_ * componentSize_);
    // A stride of 0 means the elements are packed with no gap between them.
    stride_ = v.byteStride ? v.byteStride : element;
    const std::size_t viewEnd = v.byteOffset + v.byteLength;
    // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes at
    // stride 32 and offset 12 need 12 + 2 * 32 + 12 = 88. With no elements, count_ - 1 would wrap
    // round, hence the separate case.
    const std::size_t need = count_ == 0 ? 0 : a.byteOffset + (count_ - 1) * stride_ + element;
    if (viewEnd > b.data.size() || need > v.byteLength)
      r.fail(what + ": accessor " + std::to_string(index) + " runs past the end of its buffer (buffer " +
             std::to_string(v.buffer) + " holds " + std::to_string(b.data.size()) + " bytes)");
    // Points into the parsed file's own bytes, so an Accessor must not outlive the tinygltf::Model
    // it reads.
    data_ = b.data.data() + v.byteOffset + a.byteOffset;
  }

  std::size_t count() const { return count_; }
  int components() const { return components_; }

  // Checks neither argument: callers keep i below count() and c below components(). A double holds
  // every 32-bit index exactly; a float would start to round above 16777216.
  double number(std::size_t i, int c) const {
    const unsigned char* p = data_ + i * stride_ + static_cast<std::size_t>(c * componentSize_);
    switch (type_) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: return read<float>(p);
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return scaled(read<std::uint8_t>(p), 255.0);
      case TINYGLTF_COMPONENT_TYPE_BYTE: return scaled(read<std::int8_t>(p), 127.0);
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return scaled(read<std::uint16_t>(p), 65535.0);
      case TINYGLTF_COMPONENT_TYPE_SHORT: return scaled(read<std::int16_t>(p), 32767.0);
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return read<std::uint32_t>(p);
      default: return 0;
    }
  }
  glm::vec2 vec2(std::size_t i) const { return {number(i, 0), number(i, 1)}; }
  glm::vec3 vec3(std::size_t i) const { return {number(i, 0), number(i, 1), number(i, 2)}; }
  glm::vec4 vec4(std::size_t i) const { return {number(i, 0), number(i, 1), number(i, 2), number(i, 3)}; }

 private:
  template <class T>
  static T read(const unsigned char* p) {
    T v;
    // Copied bytewise because the offsets in the file need not suit T's alignment.
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  // Signed types have one value more below zero than above: a normalised byte of -128 gives -1.008
  // and is raised to -1. Without the flag, as for joint numbers, the value passes unchanged.
  double scaled(double v, double max) const { return normalized_ ? std::max(v / max, -1.0) : v; }

  const unsigned char* data_ = nullptr;
  std::size_t count_ = 0, stride_ = 0;
  int components_ = 0, componentSize_ = 0, type_ = 0;
  bool normalized_ = false;
};

Accessor attribute(const Reader& r, const tinygltf::Primitive& p, const std::string& name, const std::string& where,
                   int components) {
  // at() throws std::out_of_range, not LoadError, for a missing name, so callers test with count()
  // first.
  Accessor a(r, p.attributes.at(name), where + " " + name);
  if (a.components() != components) r.fail(where + " " + name + ": expected " + std::to_string(components) + " components");
  return a;
}

// Keeps one entry per glTF texture, in file order, so that a material's texture index can be used
// on the list directly. A texture that fails refuses the model even if no material uses it.
void readTextures(Reader& r, std::vector<std::shared_ptr<Texture>>& textures) {
  for (std::size_t i = 0; i < r.g.textures.size(); ++i) {
    const tinygltf::Texture& t = r.g.textures[i];
    std::shared_ptr<Texture> texture;
    if (t.source >= 0 && static_cast<std::size_t>(t.source) < r.g.images.size()) {
      const tinygltf::Image& img = r.g.images[t.source];
      if (img.component == 4 && img.bits == 8 && img.width > 0 && img.height > 0)
        texture = std::make_shared<Texture>(r.out.name + "_" + std::to_string(i), img.width, img.height, img.image);
    }
    // Reached for a missing or out-of-range image as well as for one in another pixel format.
    if (!texture) r.fail("texture " + std::to_string(i) + " has no 8-bit RGBA image");
    textures.push_back(texture);
  }
}

void readMaterials(Reader& r) {
  std::vector<std::shared_ptr<Texture>> textures;
  readTextures(r, textures);
  for (const tinygltf::Material& m : r.g.materials) {
    auto material = std::make_shared<Material>(m.name.empty() ? r.out.name : m.name);
    const auto& f = m.pbrMetallicRoughness.baseColorFactor;
    // Starts as opaque white, so components the file leaves out stay 1.
    glm::vec4 color(1);
    for (std::size_t i = 0; i < 4 && i < f.size(); ++i) color[static_cast<int>(i)] = static_cast<float>(f[i]);
    // Opaque surfaces ignore alpha; a masked one is wholly shown or hidden by its factor.
    if (m.alphaMode == "MASK") color.a = color.a >= m.alphaCutoff ? 1.0f : 0.0f;
    else if (m.alphaMode != "BLEND") color.a = 1;
    material->setColor(color);
    if (int t = m.pbrMetallicRoughness.baseColorTexture.index; t >= 0) {
      r.checkIndex(t, textures, "material '" + m.name + "': texture");
      // Materials naming the same index share one Texture.
      material->setTexture(textures[t]);
    }
    r.out.materials.push_back(std::move(material));
  }
}

// Sums the face normals around each vertex, then normalises. Needs indices already checked against
// the vertex count, as readPrimitive does before calling.
void computeNormals(MeshData& d) {
  for (MeshVertex& v : d.vertices) v.normal = glm::vec3(0);
  for (std::size_t i = 0; i + 2 < d.indices.size(); i += 3) {
    MeshVertex& a = d.vertices[d.indices[i]];
    MeshVertex& b = d.vertices[d.indices[i + 1]];
    MeshVertex& c = d.vertices[d.indices[i + 2]];
    // Left unnormalised: its length is twice the triangle's area, so large faces weigh more. The
    // corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
    glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    a.normal += n;
    b.normal += n;
    c.normal += n;
  }
  // A vertex in no triangle, or only in ones without area, has a zero sum that cannot be
  // normalised; it points up instead.
  for (MeshVertex& v : d.vertices) v.normal = glm::length(v.normal) > 0 ? glm::normalize(v.normal) : glm::vec3(0, 1, 0);
}

// The positions set the vertex count that the other attributes must match. Indices are read before
// normals, because missing normals are computed from the triangles.
ModelMesh readPrimitive(const Reader& r, const tinygltf::Primitive& p, const std::string& where) {
  if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) r.fail(where + ": only triangles are drawn");
  if (!p.attributes.count("POSITION")) r.fail(where + ": no POSITION");
  ModelMesh mesh;
  Accessor position = attribute(r, p, "POSITION", where, 3);
  const std::size_t n = position.count();
  mesh.data.vertices.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    mesh.data.vertices[i].position = position.vec3(i);
    // Measured from the mesh's origin, not its middle: a part reaching from x = 9 to x = 11 gets a
    // radius of at least 11.
    mesh.data.boundingRadius = std::max(mesh.data.boundingRadius, glm::length(mesh.data.vertices[i].position));
  }
  // The loops below run to the position count, so a shorter attribute would be read past its last
  // element.
  auto sameCount = [&](const Accessor& a, const char* name) {
    if (a.count() != n) r.fail(where + " " + name + ": " + std::to_string(a.count()) + " values for " + std::to_string(n) + " vertices");
  };
  if (p.attributes.count("TEXCOORD_0")) {
    Accessor uv = attribute(r, p, "TEXCOORD_0", where, 2);
    sameCount(uv, "TEXCOORD_0");
    for (std::size_t i = 0; i < n; ++i) mesh.data.vertices[i].uv = uv.vec2(i);
  }
  if (p.attributes.count("JOINTS_0") || p.attributes.count("WEIGHTS_0")) {
    if (!p.attributes.count("JOINTS_0") || !p.attributes.count("WEIGHTS_0"))
      r.fail(where + ": JOINTS_0 and WEIGHTS_0 come together");
    Accessor joints = attribute(r, p, "JOINTS_0", where, 4);
    Accessor weights = attribute(r, p, "WEIGHTS_0", where, 4);
    sameCount(joints, "JOINTS_0");
    sameCount(weights, "WEIGHTS_0");
    mesh.joints.resize(n);
    mesh.weights.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      // Whether these numbers fit the skin is checked in readSkins, since the skin belongs to the
      // node and is not known here.
      glm::vec4 j(joints.number(i, 0), joints.number(i, 1), joints.number(i, 2), joints.number(i, 3));
      glm::vec4 w = weights.vec4(i);
      float sum = w.x + w.y + w.z + w.w;
      mesh.joints[i] = j;
      // Makes the weights add up to 1: (2, 1, 1, 0) becomes (0.5, 0.25, 0.25, 0). If all are zero
      // the vertex follows its first joint wholly, which avoids dividing by zero.
      mesh.weights[i] = sum > 0 ? w / sum : glm::vec4(1, 0, 0, 0);
    }
  }
  if (p.indices >= 0) {
    Accessor indices(r, p.indices, where + " indices");
    if (indices.components() != 1) r.fail(where + " indices: expected scalars");
    mesh.data.indices.resize(indices.count());
    for (std::size_t i = 0; i < indices.count(); ++i) {
      double v = indices.number(i, 0);
      // Compared as a double, before the cast to an unsigned type.
      if (v < 0 || v >= static_cast<double>(n))
        r.fail(where + ": index " + std::to_string(static_cast<long long>(v)) + " is past the " + std::to_string(n) +
               " vertices");
      mesh.data.indices[i] = static_cast<std::uint32_t>(v);
    }
  } else {
    // Without indices the vertices are taken in order, each three making a triangle.
    for (std::size_t i = 0; i < n; ++i) mesh.data.indices.push_back(static_cast<std::uint32_t>(i));
  }
  if (mesh.data.indices.size() % 3) r.fail(where + ": the index count is not a whole number of triangles");
  if (p.attributes.count("NORMAL")) {
    Accessor normal = attribute(r, p, "NORMAL", where, 3);
    sameCount(normal, "NORMAL");
    for (std::size_t i = 0; i < n; ++i) mesh.data.vertices[i].normal = normal.vec3(i);
  } else {
    computeNormals(mesh.data);
  }
  // True unless the material is double-sided. The index is tested here as well because checkIndex
  // runs only afterwards.
  mesh.data.closed = !r.g.materials.empty() && p.material >= 0 &&
                     static_cast<std::size_t>(p.material) < r.g.materials.size()
                         ? !r.g.materials[p.material].doubleSided
                         : true;
  if (p.material >= 0) r.checkIndex(p.material, r.g.materials, where + ": material");
  mesh.material = p.material;
  mesh.id = Model::newMeshId();
  return mesh;
}

// Reads the meshes first, then the nodes in two passes: one fills them and links parents, the next
// builds paths and roots, which need every parent to be known.
void readNodes(Reader& r) {
  // Each glTF mesh becomes one ModelMesh per primitive, and this maps the one to the others: a
  // mesh of two primitives followed by a mesh of one gives {0, 1} and {2}.
  std::vector<std::vector<int>> meshParts(r.g.meshes.size());
  for (std::size_t m = 0; m < r.g.meshes.size(); ++m)
    for (std::size_t p = 0; p < r.g.meshes[m].primitives.size(); ++p) {
      std::string where = "mesh '" + r.g.meshes[m].name + "' primitive " + std::to_string(p);
      r.out.meshes.push_back(readPrimitive(r, r.g.meshes[m].primitives[p], where));
      meshParts[m].push_back(static_cast<int>(r.out.meshes.size() - 1));
    }

  // All nodes exist before the loop, so a child further down the list can be given its parent
  // before its own turn comes.
  r.out.nodes.resize(r.g.nodes.size());
  for (std::size_t i = 0; i < r.g.nodes.size(); ++i) {
    const tinygltf::Node& g = r.g.nodes[i];
    ModelNode& n = r.out.nodes[i];
    n.name = g.name.empty() ? "Node" + std::to_string(i) : g.name;
    if (g.matrix.size() == 16) {
      glm::mat4 m = glm::make_mat4(g.matrix.data());
      glm::vec3 skew;
      glm::vec4 perspective;
      // ModelNode has no place for skew or perspective, so those parts of a matrix are dropped.
      glm::decompose(m, n.scale, n.rotation, n.translation, skew, perspective);
    } else {
      if (g.translation.size() == 3) n.translation = glm::vec3(g.translation[0], g.translation[1], g.translation[2]);
      // The file stores x, y, z, w, while glm's constructor takes w first.
      if (g.rotation.size() == 4)
        n.rotation = glm::quat(static_cast<float>(g.rotation[3]), static_cast<float>(g.rotation[0]),
                               static_cast<float>(g.rotation[1]), static_cast<float>(g.rotation[2]));
      if (g.scale.size() == 3) n.scale = glm::vec3(g.scale[0], g.scale[1], g.scale[2]);
    }
    if (g.mesh >= 0) {
      r.checkIndex(g.mesh, r.g.meshes, "node '" + n.name + "': mesh");
      // Nodes that use the same glTF mesh share its ModelMesh entries; nothing is copied but the
      // indices.
      n.meshes = meshParts[g.mesh];
    }
    if (g.skin >= 0) {
      r.checkIndex(g.skin, r.g.skins, "node '" + n.name + "': skin");
      n.skin = g.skin;
    }
    for (int c : g.children) {
      r.checkIndex(c, r.g.nodes, "node '" + n.name + "': child node");
      // A parent already set means that another node, or this one in a repeated entry, has claimed
      // the child.
      if (r.out.nodes[c].parent >= 0 || c == static_cast<int>(i))
        r.fail("node " + std::to_string(c) + " has more than one parent");
      r.out.nodes[c].parent = static_cast<int>(i);
      n.children.push_back(c);
    }
  }
  for (std::size_t i = 0; i < r.out.nodes.size(); ++i) {
    // Walking up at most the node count catches parent cycles.
    std::string path = r.out.nodes[i].name;
    int up = r.out.nodes[i].parent;
    for (std::size_t steps = 0; up >= 0; ++steps) {
      // A ring such as 0 -> 1 -> 0 gives each node just one parent and so passes the test above.
      // Model::modelMatrix and visitFrom follow these links with no limit of their own, so rings
      // have to be refused here.
      if (steps > r.out.nodes.size()) r.fail("node '" + r.out.nodes[i].name + "' is its own ancestor");
      // Grows from the node upwards: "Spine", "Hips/Spine", "Root/Hips/Spine".
      path = r.out.nodes[up].name + "/" + path;
      up = r.out.nodes[up].parent;
    }
    r.out.nodes[i].path = path;
    // Roots are simply the nodes without a parent, in file order; the file's scene list is not
    // consulted.
    if (r.out.nodes[i].parent < 0) r.out.roots.push_back(static_cast<int>(i));
  }
}

// Has to run after readNodes: its second half checks the finished meshes against the skins of the
// nodes that hold them.
void readSkins(Reader& r) {
  for (const tinygltf::Skin& s : r.g.skins) {
    ModelSkin skin;
    for (int j : s.joints) {
      r.checkIndex(j, r.g.nodes, "skin '" + s.name + "': joint node");
      skin.joints.push_back(j);
    }
    // The identity stands in when the file gives no matrices, so inverseBind has one entry per
    // joint either way.
    skin.inverseBind.assign(skin.joints.size(), glm::mat4(1));
    if (s.inverseBindMatrices >= 0) {
      Accessor m(r, s.inverseBindMatrices, "skin '" + s.name + "' inverse bind matrices");
      if (m.components() != 16 || m.count() < skin.joints.size())
        r.fail("skin '" + s.name + "': needs one 4x4 inverse bind matrix per joint");
      // Both glTF and glm store matrices column by column, so the 16 numbers are copied in order.
      // Matrices beyond the joint count are ignored.
      for (std::size_t j = 0; j < skin.joints.size(); ++j)
        for (int c = 0; c < 16; ++c) glm::value_ptr(skin.inverseBind[j])[c] = static_cast<float>(m.number(j, c));
    }
    r.out.skins.push_back(std::move(skin));
  }
  // Goes by node rather than by mesh, because two nodes may hold the same mesh with different
  // skins and the joint numbers must fit both.
  for (const ModelNode& node : r.out.nodes)
    for (int m : node.meshes) {
      const ModelMesh& mesh = r.out.meshes[m];
      if (!mesh.skinned()) continue;
      if (node.skin < 0) r.fail("node '" + node.name + "': a skinned mesh without a skin");
      const float count = static_cast<float>(r.out.skins[node.skin].joints.size());
      // All four joint numbers of a vertex must be in range, even those with weight 0.
      for (const glm::vec4& j : mesh.joints)
        for (int c = 0; c < 4; ++c)
          if (j[c] < 0 || j[c] >= count)
            r.fail("node '" + node.name + "': a vertex names joint " + std::to_string(static_cast<int>(j[c])) +
                   " of a skin with " + std::to_string(static_cast<int>(count)));
    }
}

void readClips(Reader& r) {
  for (const tinygltf::Animation& a : r.g.animations) {
    ModelClip clip;
    // An unnamed clip is named after its place in the list: the first clip of a file becomes
    // "Clip0".
    clip.name = a.name.empty() ? "Clip" + std::to_string(r.out.clips.size()) : a.name;
    const std::string where = "clip '" + clip.name + "'";
    for (const tinygltf::AnimationChannel& c : a.channels) {
      ModelChannel ch;
      if (c.target_path == "translation") ch.property = ModelChannel::Property::Translation;
      else if (c.target_path == "rotation") ch.property = ModelChannel::Property::Rotation;
      else if (c.target_path == "scale") ch.property = ModelChannel::Property::Scale;
      else continue;  // morph weights: the engine has no morph targets
      r.checkIndex(c.target_node, r.g.nodes, where + ": node");
      r.checkIndex(c.sampler, a.samplers, where + ": sampler");
      const tinygltf::AnimationSampler& s = a.samplers[c.sampler];
      ch.node = c.target_node;
      // Any other interpolation leaves this false. Cubic channels keep their key values but lose
      // their tangents.
      ch.step = s.interpolation == "STEP";
      const bool cubic = s.interpolation == "CUBICSPLINE";
      Accessor in(r, s.input, where + " times");
      Accessor out(r, s.output, where + " values");
      const int want = ch.property == ModelChannel::Property::Rotation ? 4 : 3;
      // Cubic output holds three entries per key, so key 2 has entries 6, 7 and 8, and its value
      // is entry 2 * 3 + 1 = 7.
      const std::size_t perKey = cubic ? 3 : 1;
      if (out.components() != want || out.count() != in.count() * perKey)
        r.fail(where + ": " + std::to_string(out.count()) + " values for " + std::to_string(in.count()) + " key times");
      for (std::size_t k = 0; k < in.count(); ++k) {
        float t = static_cast<float>(in.number(k, 0));
        // Equal neighbouring times are allowed; only a step back is refused.
        if (!ch.times.empty() && t < ch.times.back()) r.fail(where + ": key times go backwards");
        ch.times.push_back(t);
        // The clip lasts until the latest key of any channel kept: channels ending at 1.5 and 2
        // give a length of 2.
        clip.length = std::max(clip.length, t);
        std::size_t at = k * perKey + (cubic ? 1 : 0);  // a cubic key's value sits between its tangents
        // Each key adds one entry to either `rotations` or `values`, so the list in use stays in
        // step with `times`.
        if (want == 4) {
          glm::vec4 q = out.vec4(at);
          // Normalised because rotations stored as small integers are rounded and seldom have a
          // length of exactly 1.
          ch.rotations.push_back(glm::normalize(glm::quat(q.w, q.x, q.y, q.z)));
        } else {
          ch.values.push_back(out.vec3(at));
        }
      }
      clip.channels.push_back(std::move(ch));
    }
    r.out.clips.push_back(std::move(clip));
  }
}

}  // namespace

std::shared_ptr<const Model> Model::read(const std::filesystem::path& file, const std::string& name,
                                         const std::string& label) {
  if (file.empty()) throw LoadError(label + ": the name is refused: use letters, digits, '_' or '-'");
  // With an error code the file test does not throw a filesystem error, which Model::cache,
  // catching only LoadError, would let through.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw LoadError(label + ": not found (" + file.string() + ")");
  tinygltf::TinyGLTF loader;
  tinygltf::Model g;
  std::string err, warn;
  bool parsed = false;
  try {
    parsed = loader.LoadBinaryFromFile(&g, &err, &warn, file.string());
  } catch (const std::exception& e) {
    // An exception from the parser is turned into the same LoadError as a reported failure.
    err = e.what();
  }
  if (!parsed) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    throw LoadError(label + ": not a readable glTF binary: " + (err.empty() ? "unknown error" : err));
  }
  // Tests only the start of the version: "2.0" and "2.1" pass, "1.0" and "20" do not.
  if (g.asset.version.rfind("2.", 0) != 0) throw LoadError(label + ": glTF version '" + g.asset.version + "', not 2.x");
  auto model = std::make_shared<Model>();
  model->name = name;
  // Holds references to `g`, `label` and the model, which all live until this function returns.
  Reader r{g, label, *model};
  // Nodes have to come before skins. If a stage throws, the half-filled model is released and the
  // caller gets none of it.
  readMaterials(r);
  readNodes(r);
  readSkins(r);
  readClips(r);
  return model;
}

}  // namespace tp
