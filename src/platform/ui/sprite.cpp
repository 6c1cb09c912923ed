// SPDX-License-Identifier: MIT
#include "platform/ui/sprite.h"

#include <filesystem>

#include "platform/core/log.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/field_codec.h"
#include "platform/render/texture.h"
#include "platform/core/json_text.h"

namespace tp {

// Resolves sprite names to a texture name and an optional pixel rectangle, and loads the texture
// itself only when asked. Sprite::find goes through a shared cache that uses lookUp for names it
// lacks, while define puts an entry there directly. Sprites hold shared pointers to the cached
// data, so existing ones keep theirs after a redefinition or clearCache.
struct Sprite::Data {
  std::string texture;
  std::optional<Rect> pixels;
  mutable std::shared_ptr<Texture> loaded;
};

namespace {

std::optional<Rect> readRect(const Json& j) {
  if (!j.is_array() || j.size() != 4) return std::nullopt;
  for (const Json& n : j)
    if (!n.is_number()) return std::nullopt;
  glm::vec2 at(j[0].get<float>(), j[1].get<float>());
  glm::vec2 size(j[2].get<float>(), j[3].get<float>());
  // Written as a negated test so that a NaN size is refused too.
  if (!(size.x > 0 && size.y > 0)) return std::nullopt;
  return Rect::fromPositionSize(at, size);
}

/// The sprite file or same-named texture behind `name`; null after one log line.
std::shared_ptr<const Sprite::Data> lookUp(const std::string& name, const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  if (file.empty()) {
    warning("sprite '" + name + "' is refused (use letters, digits, '_' or '-'); drawing plain colour");
    return nullptr;
  }
  std::error_code ec;
  // The error_code overload reports a file system error as false instead of throwing.
  if (fs::is_regular_file(file, ec)) {
    try {
      Json j = assets::readJsonFile(file, "sprites/" + name + ".json");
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
      // A broken sprite file ends the search: a texture of the same name is not tried.
      warning(std::string("sprite '") + name + "': " + e.what() + "; drawing plain colour");
      return nullptr;
    }
  }
  fs::path texture = Texture::cache().directory() / (name + ".png");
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

AssetCache<const Sprite::Data>& Sprite::cache() {
  // Built on first use and shared by find, define and clearCache.
  static AssetCache<const Data> sprites("sprites", ".json", lookUp);
  return sprites;
}

Sprite Sprite::find(std::string_view name) {
  // Empty means no sprite and skips the lookup with its warning.
  if (name.empty()) return {};
  return Sprite(std::string(name), cache().find(name));
}

void Sprite::define(std::string name, std::string texture, std::optional<Rect> pixels) {
  auto data = std::make_shared<Data>();
  data->texture = std::move(texture);
  data->pixels = pixels;
  cache().put(std::move(name), std::move(data));
}

void Sprite::clearCache() { cache().clear(); }

const std::string& Sprite::textureName() const {
  static const std::string none;
  return data_ ? data_->texture : none;
}

std::optional<Rect> Sprite::pixelRect() const { return data_ ? data_->pixels : std::nullopt; }

std::shared_ptr<Texture> Sprite::texture() const {
  if (!data_) return nullptr;
  // Kept in the shared data, so sprites with the same data share one loaded texture; a null result
  // is tried again on the next call.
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

// A name that was not found is still written, so saving does not lose it.
Json Codec<Sprite>::write(const Sprite& v, SaveContext&) { return v.name().empty() ? Json(nullptr) : Json(v.name()); }

}  // namespace tp
