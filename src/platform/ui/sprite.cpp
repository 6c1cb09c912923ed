// SPDX-License-Identifier: MIT
#include "platform/ui/sprite.h"

#include <filesystem>
#include <map>

#include "platform/core/log.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/field_codec.h"
#include "platform/render/texture.h"
#include "platform/core/json_text.h"

namespace tp {

struct Sprite::Data {
  std::string texture;
  std::optional<Rect> pixels;
  mutable std::shared_ptr<Texture> loaded;
};

namespace {

struct SpriteCache {
  std::map<std::string, std::shared_ptr<const Sprite::Data>, std::less<>> entries;  // null: reported missing
};

SpriteCache& cache() {
  static SpriteCache c;
  return c;
}

std::optional<Rect> readRect(const Json& j) {
  if (!j.is_array() || j.size() != 4) return std::nullopt;
  for (const Json& n : j)
    if (!n.is_number()) return std::nullopt;
  glm::vec2 at(j[0].get<float>(), j[1].get<float>());
  glm::vec2 size(j[2].get<float>(), j[3].get<float>());
  if (!(size.x > 0 && size.y > 0)) return std::nullopt;
  return Rect::fromPositionSize(at, size);
}

/// The sprite file or same-named texture behind `name`; null after one log line.
std::shared_ptr<const Sprite::Data> lookUp(const std::string& name) {
  namespace fs = std::filesystem;
  if (!assets::isValidName(name)) {
    warning("sprite '" + name + "' is refused (use letters, digits, '_' or '-'); drawing plain colour");
    return nullptr;
  }
  std::error_code ec;
  fs::path file = assets::root() / "sprites" / (name + ".json");
  if (fs::is_regular_file(file, ec)) {
    try {
      Json j = assets::readJson("sprites", name);
      auto data = std::make_shared<Sprite::Data>();
      if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string())
        throw LoadError("sprites/" + name + ".json: needs \"texture\": \"<texture name>\"");
      data->texture = j["texture"].get<std::string>();
      if (j.contains("rect")) {
        data->pixels = readRect(j["rect"]);
        if (!data->pixels)
          throw LoadError("sprites/" + name + ".json: \"rect\" must be [x, y, width, height] with a positive size");
      }
      return data;
    } catch (const LoadError& e) {
      warning(std::string("sprite '") + name + "': " + e.what() + "; drawing plain colour");
      return nullptr;
    }
  }
  fs::path texture = TextureLibrary::global().directory() / (name + ".png");
  if (fs::is_regular_file(texture, ec)) {
    auto data = std::make_shared<Sprite::Data>();
    data->texture = name;
    return data;
  }
  warning("sprite '" + name + "' not found (no " + file.string() + " and no texture " + texture.string() +
          "); drawing plain colour");
  return nullptr;
}

}  // namespace

Sprite Sprite::find(std::string_view name) {
  if (name.empty()) return {};
  auto& entries = cache().entries;
  auto it = entries.find(name);
  if (it == entries.end()) it = entries.emplace(std::string(name), lookUp(std::string(name))).first;
  return Sprite(it->first, it->second);
}

void Sprite::define(std::string name, std::string texture, std::optional<Rect> pixels) {
  auto data = std::make_shared<Data>();
  data->texture = std::move(texture);
  data->pixels = pixels;
  cache().entries[std::move(name)] = std::move(data);
}

void Sprite::clearCache() { cache().entries.clear(); }

const std::string& Sprite::textureName() const {
  static const std::string none;
  return data_ ? data_->texture : none;
}

std::optional<Rect> Sprite::pixelRect() const { return data_ ? data_->pixels : std::nullopt; }

std::shared_ptr<Texture> Sprite::texture() const {
  if (!data_) return nullptr;
  if (!data_->loaded) data_->loaded = Texture::find(data_->texture);
  return data_->loaded;
}

void Codec<Sprite>::read(const Json& j, Sprite& v, LoadContext& cx) {
  if (j.is_null()) {
    v = {};
    return;
  }
  if (!j.is_string()) cx.fail("expected a sprite name, got " + json::excerpt(j));
  v = Sprite::find(j.get<std::string>());
}

Json Codec<Sprite>::write(const Sprite& v, SaveContext&) { return v.name().empty() ? Json(nullptr) : Json(v.name()); }

}  // namespace tp
