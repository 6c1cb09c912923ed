// SPDX-License-Identifier: MIT
#include "platform/render/material.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace tp {

Material::Material(std::string name) : name_(std::move(name)) {}

std::shared_ptr<Material> Material::clone() const {
  auto copy = std::make_shared<Material>(*this);
  copy->name_ = name_ + " (Instance)";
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

std::shared_ptr<Material> Material::find(std::string_view name) { return MaterialLibrary::global().find(name); }

MaterialLibrary::MaterialLibrary() : dir_(defaultDirectory()) {}

MaterialLibrary& MaterialLibrary::global() {
  static MaterialLibrary library;
  return library;
}

std::filesystem::path MaterialLibrary::defaultDirectory() {
  const char* assets = std::getenv("TP_ASSETS");
  return (assets && *assets ? std::filesystem::path(assets) : std::filesystem::path("assets")) / "materials";
}

void MaterialLibrary::setDirectory(std::filesystem::path dir) {
  dir_ = std::move(dir);
  clear();
}

void MaterialLibrary::clear() { cache_.clear(); }

std::shared_ptr<Material> MaterialLibrary::find(std::string_view name) {
  if (name.empty()) return nullptr;
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  auto material = load(std::string(name));
  cache_.emplace(std::string(name), material);
  return material;
}

namespace {

/// Parses [r, g, b(, a)] or "#rrggbb(aa)".
bool parseColor(const nlohmann::json& j, glm::vec4& out) {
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

std::shared_ptr<Material> MaterialLibrary::load(const std::string& name) {
  auto material = std::make_shared<Material>(name);
  auto standIn = [&](const std::string& why) {
    error("material '" + name + "' " + why);
    material->setColor({1, 0, 1, 1});
    return material;
  };
  if (!Texture::isValidName(name)) return standIn("refused: a material name holds only letters, digits, '_' and '-'");
  std::filesystem::path file = dir_ / (name + ".json");
  std::ifstream in(file);
  if (!in) return standIn("not found: " + file.string());
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return standIn("is not a JSON object: " + file.string());

  for (auto& [key, value] : j.items()) {
    bool ok = true;
    if (key == "color") {
      glm::vec4 c(1);
      ok = parseColor(value, c);
      if (ok) material->setColor(c);
    } else if (key == "mainTexture") {
      ok = value.is_string();
      if (ok) material->setTexture(Texture::find(value.get<std::string>()));
    } else if (key == "offset") {
      glm::vec2 v;
      ok = parseVec2(value, v);
      if (ok) material->setTextureOffset(v);
    } else if (key == "scale") {
      glm::vec2 v;
      ok = parseVec2(value, v);
      if (ok) material->setTextureScale(v);
    } else {
      warning("material '" + name + "': unknown key '" + key + "' in " + file.string());
      continue;
    }
    if (!ok) error("material '" + name + "': bad value for '" + key + "' in " + file.string());
  }
  return material;
}

}  // namespace tp
