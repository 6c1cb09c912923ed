// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/render/texture.h"

namespace tp {

/// How a surface is drawn: colours and textures by property name, each texture
/// with an offset and scale (uv' = uv * scale + offset). The renderer reads the
/// main ones: "_Color" and "_MainTex".
///
/// Materials are shared assets: Material::find(name) gives the one instance of
/// assets/materials/<name>.json that every renderer using it shares. A renderer's
/// own copy (its "material instance") comes from clone().
class Material {
 public:
  static constexpr std::string_view mainTexture = "_MainTex";
  static constexpr std::string_view mainColor = "_Color";

  explicit Material(std::string name = "Material");

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  /// A copy with every property, named "<name> (Instance)".
  std::shared_ptr<Material> clone() const;

  glm::vec4 color() const { return getColor(mainColor); }
  void setColor(glm::vec4 c) { setColor(mainColor, c); }
  std::shared_ptr<Texture> texture() const { return getTexture(mainTexture); }
  void setTexture(std::shared_ptr<Texture> t) { setTexture(mainTexture, std::move(t)); }
  glm::vec2 textureOffset() const { return getTextureOffset(mainTexture); }
  void setTextureOffset(glm::vec2 o) { setTextureOffset(mainTexture, o); }
  glm::vec2 textureScale() const { return getTextureScale(mainTexture); }
  void setTextureScale(glm::vec2 s) { setTextureScale(mainTexture, s); }

  /// Colour of a property; white when it was never set.
  glm::vec4 getColor(std::string_view property) const;
  void setColor(std::string_view property, glm::vec4 c);
  /// Texture of a property; null when none is set.
  std::shared_ptr<Texture> getTexture(std::string_view property) const;
  void setTexture(std::string_view property, std::shared_ptr<Texture> t);
  bool hasTexture(std::string_view property) const;
  /// Offset of a texture property; (0, 0) when never set.
  glm::vec2 getTextureOffset(std::string_view property) const;
  void setTextureOffset(std::string_view property, glm::vec2 offset);
  /// Scale of a texture property; (1, 1) when never set.
  glm::vec2 getTextureScale(std::string_view property) const;
  void setTextureScale(std::string_view property, glm::vec2 scale);

  /// The shared material assets/materials/<name>.json, loaded once. A refused
  /// name, a missing or bad file logs one line and gives a magenta stand-in
  /// that keeps the name. An empty name gives null.
  ///
  /// File: {"color": [r, g, b, a] or "#rrggbb[aa]", "mainTexture": "name",
  ///        "offset": [x, y], "scale": [x, y]} — every key optional.
  static std::shared_ptr<Material> find(std::string_view name);
  /// The shared materials loaded so far (folder "materials").
  static AssetCache<Material>& cache();

  /// Applies the keys of a material description (the file format above) to
  /// this material; `where` names the source in log lines (asked only for one).
  void apply(const nlohmann::json& description, const std::function<std::string()>& where);
  /// The description of this material's main properties, in the same format.
  nlohmann::json describe() const;

 private:
  struct TextureSlot {
    std::shared_ptr<Texture> texture;
    glm::vec2 offset{0, 0};
    glm::vec2 scale{1, 1};
  };
  TextureSlot& slot(std::string_view property);
  const TextureSlot* findSlot(std::string_view property) const;

  std::string name_;
  std::map<std::string, glm::vec4, std::less<>> colors_;
  std::map<std::string, TextureSlot, std::less<>> textures_;
};

/// Material fields in scene files: a material name (shared), an inline
/// description {"name": ..., "color": ..., "mainTexture": ...} (a material
/// of its own), or null.
template <>
struct Codec<std::shared_ptr<Material>> {
  static void read(const Json& j, std::shared_ptr<Material>& v, LoadContext& cx);
  static Json write(const std::shared_ptr<Material>& v, SaveContext& sx);
};

}  // namespace tp
