// SPDX-License-Identifier: MIT
#include "platform/render/material.h"

#include <cstdlib>
#include <fstream>



#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/field_codec.h"
#include "platform/core/json_text.h"

namespace tp {

// Holds colours and texture slots by property name and moves them to and from JSON. Setters create
// the entry they need, while getters fall back to neutral defaults and leave the material
// unchanged. apply() reads the JSON keys for both inline descriptions and asset files, and
// describe() writes the same keys back. Materials referred to by name go through cache(), which
// loads them with readMaterial().
Material::Material(std::string name) : name_(std::move(name)) {}

// The copy has its own colours and slots but points to the same Texture objects. The suffix is
// added once only, so cloning "Stone (Instance)" keeps that name.
std::shared_ptr<Material> Material::clone() const {
  auto copy = std::make_shared<Material>(*this);
  constexpr std::string_view suffix = " (Instance)";
  if (!name_.ends_with(suffix)) copy->name_ = name_ + std::string(suffix);
  return copy;
}

glm::vec4 Material::getColor(std::string_view property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? glm::vec4(1) : it->second;
}

void Material::setColor(std::string_view property, glm::vec4 c) {
  auto it = colors_.find(property);
  if (it == colors_.end()) colors_.emplace(std::string(property), c);
  else it->second = c;
}

// May insert an empty slot, so only setters use it; getters go through findSlot(), which returns
// null for an unknown property.
Material::TextureSlot& Material::slot(std::string_view property) {
  auto it = textures_.find(property);
  if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
  return it->second;
}

const Material::TextureSlot* Material::findSlot(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : &it->second;
}

std::shared_ptr<Texture> Material::getTexture(std::string_view property) const {
  const TextureSlot* s = findSlot(property);
  return s ? s->texture : nullptr;
}

void Material::setTexture(std::string_view property, std::shared_ptr<Texture> t) { slot(property).texture = std::move(t); }

bool Material::hasTexture(std::string_view property) const {
  const TextureSlot* s = findSlot(property);
  // A slot can exist without a texture, for instance after only its offset was set, so both are
  // checked.
  return s && s->texture;
}

glm::vec2 Material::getTextureOffset(std::string_view property) const {
  const TextureSlot* s = findSlot(property);
  return s ? s->offset : glm::vec2(0);
}

void Material::setTextureOffset(std::string_view property, glm::vec2 offset) { slot(property).offset = offset; }

glm::vec2 Material::getTextureScale(std::string_view property) const {
  const TextureSlot* s = findSlot(property);
  return s ? s->scale : glm::vec2(1);
}

void Material::setTextureScale(std::string_view property, glm::vec2 scale) { slot(property).scale = scale; }

std::shared_ptr<Material> Material::find(std::string_view name) {
  // An empty name means no material and never reaches the cache, so it is not reported as an
  // error.
  if (name.empty()) return nullptr;
  return cache().find(name);
}

namespace {

/// Parses [r, g, b(, a)] or "#rrggbb(aa)".
bool parseColor(const nlohmann::json& j, glm::vec4& out) {
  // On failure `out` may already hold some of the components, so callers must use it only when the
  // result is true.
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return false;
      out[static_cast<int>(i)] = j[i].get<float>();
    }
    if (j.size() == 3) out.a = 1;
    return true;
  }
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
    if (*end) return false;
    // Without alpha digits an opaque alpha is appended, so both forms unpack alike: "#ff8000"
    // becomes 0xff8000ff, giving 1, 128/255, 0 and 1.
    if (s.size() == 7) v = (v << 8) | 0xff;
    for (int i = 0; i < 4; ++i) out[i] = ((v >> (24 - 8 * i)) & 0xff) / 255.0f;
    return true;
  }
  return false;
}

bool parseVec2(const nlohmann::json& j, glm::vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

}  // namespace

// Changes only the keys present in `j`. A bad value is logged and leaves the old one in place, and
// the remaining keys are still read. `where` is called only when there is something to report, so
// building the location text costs nothing otherwise.
void Material::apply(const nlohmann::json& j, const std::function<std::string()>& where) {
  for (auto& [key, value] : j.items()) {
    bool ok = true;
    if (key == "color") {
      glm::vec4 c(1);
      ok = parseColor(value, c);
      if (ok) setColor(c);
    } else if (key == "mainTexture") {
      ok = value.is_string() || value.is_null();
      // A null value clears the texture, whereas leaving the key out keeps the current one.
      if (ok) setTexture(value.is_null() ? nullptr : Texture::find(value.get<std::string>()));
    } else if (key == "offset") {
      glm::vec2 v;
      ok = parseVec2(value, v);
      if (ok) setTextureOffset(v);
    } else if (key == "scale") {
      glm::vec2 v;
      ok = parseVec2(value, v);
      if (ok) setTextureScale(v);
    } else if (key == "name") {
      ok = value.is_string();
      if (ok) name_ = value.get<std::string>();
    } else {
      warning("material '" + name_ + "': unknown key '" + key + "' in " + where());
      continue;
    }
    if (!ok) error("material '" + name_ + "': bad value for '" + key + "' in " + where());
  }
}

// Uses exactly the keys that apply() accepts, so the result can be read back. The texture is
// stored by name only, not by its pixels.
nlohmann::json Material::describe() const {
  glm::vec4 c = color();
  glm::vec2 o = textureOffset(), sc = textureScale();
  nlohmann::json j = {{"name", name_}, {"color", {c.r, c.g, c.b, c.a}}, {"offset", {o.x, o.y}}, {"scale", {sc.x, sc.y}}};
  auto t = texture();
  j["mainTexture"] = t ? nlohmann::json(t->name()) : nlohmann::json(nullptr);
  return j;
}

void Codec<std::shared_ptr<Material>>::read(const Json& j, std::shared_ptr<Material>& v, LoadContext& cx) {
  if (j.is_null()) return v.reset();
  if (j.is_string()) {
    v = Material::find(j.get<std::string>());
    return;
  }
  if (!j.is_object()) cx.fail("expected a material name or description, got " + json::excerpt(j));
  // The name is set before apply() runs because its messages quote it, and keys such as "color"
  // are visited before "name".
  v = std::make_shared<Material>(j.value("name", std::string("Material")));
  v->apply(j, [&] { return cx.where.describe(); });
}

Json Codec<std::shared_ptr<Material>>::write(const std::shared_ptr<Material>& v, SaveContext&) {
  // Null is written as JSON null, which read() turns back into an empty pointer.
  if (!v) return nullptr;
  // A shared asset is written by name; a material of its own (an instance,
  // or one described inline) is written out in full so that clones keep it.
  if (Texture::isValidName(v->name()) && Material::cache().cached(v->name()) == v) return v->name();
  return v->describe();
}

namespace {

// Never returns null: when the file cannot be used, the error is logged and a magenta material
// with the requested name is returned. Single bad values inside a valid object do not lead there;
// apply() logs them and the rest of the material is kept.
std::shared_ptr<Material> readMaterial(const std::string& name, const std::filesystem::path& file) {
  auto material = std::make_shared<Material>(name);
  auto standIn = [&](const std::string& why) {
    error("material '" + name + "' " + why);
    material->setColor({1, 0, 1, 1});
    return material;
  };
  if (file.empty()) return standIn("refused: a material name holds only letters, digits, '_' and '-' (at most 64)");
  std::ifstream in(file);
  if (!in) return standIn("not found: " + file.string());
  nlohmann::json j;
  try {
    j = json::parse(in);
  } catch (const std::exception& e) {
    return standIn("is not a JSON object (" + std::string(e.what()) + "): " + file.string());
  }
  if (!j.is_object()) return standIn("is not a JSON object: " + file.string());

  material->apply(j, [&] { return file.string(); });
  return material;
}

}  // namespace

AssetCache<Material>& Material::cache() {
  // Built on the first call, so other static objects can use the cache during start-up whatever
  // the order of initialisation.
  static AssetCache<Material> materials("materials", ".json", readMaterial);
  return materials;
}

}  // namespace tp
