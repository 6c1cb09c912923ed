// SPDX-License-Identifier: MIT
#include "platform/render/texture.h"

#include "platform/core/log.h"
#include "platform/reflect/assets.h"
#include "platform/reflect/field_codec.h"

// stb_image is compiled here with static linkage, so it never clashes with the
// system's libstb that the renderer links for writing screenshots.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#include "platform/core/json_text.h"
#pragma GCC diagnostic pop

namespace tp {

// Holds RGBA images and loads them by name from PNG files. find() asks the shared cache, whose
// loader readPng() decodes the file or falls back to a checkerboard, and the codec stores a
// texture field as its name. Pixels enter through setPixels(), from the constructor too, so width,
// height and buffer size agree.
Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba, bool placeholder)
    : name_(std::move(name)), placeholder_(placeholder) {
  setPixels(width, height, std::move(rgba));
  // setPixels() has just raised the initial 1 to 2; a new texture starts at 1.
  revision_ = 1;
}

void Texture::setPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  // The cast makes the product a size_t, and comes after the sign checks. A 2 x 2 image needs
  // exactly 16 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    warning("texture '" + name_ + "': pixel data does not match " + std::to_string(width) + "x" +
            std::to_string(height) + "; using a blank pixel");
    width = height = 1;
    // One opaque white pixel, four bytes for 1 x 1.
    rgba.assign(4, 255);
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++revision_;
}

std::shared_ptr<Texture> Texture::makePlaceholder(std::string name) {
  constexpr int size = 8;
  std::vector<std::uint8_t> rgba(size * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      std::uint8_t* p = &rgba[(y * size + x) * 4];
      // Squares are 2 x 2 pixels: in row 0, x = 0 and 1 give 0 (magenta), x = 2 and 3 give 1
      // (black).
      bool magenta = ((x / 2) + (y / 2)) % 2 == 0;
      p[0] = magenta ? 255 : 0;
      p[1] = 0;
      p[2] = magenta ? 255 : 0;
      p[3] = 255;
    }
  return std::make_shared<Texture>(std::move(name), size, size, std::move(rgba), true);
}

bool Texture::isValidName(std::string_view name) { return assets::isValidName(name); }

std::shared_ptr<Texture> Texture::find(std::string_view name) {
  if (name.empty()) return nullptr;
  return cache().find(name);
}

namespace {

std::shared_ptr<Texture> readPng(const std::string& name, const std::filesystem::path& file) {
  if (file.empty()) {
    error("texture '" + name + "' refused: a texture name holds only letters, digits, '_' and '-' (at most 64)");
    return Texture::makePlaceholder(name);
  }
  int w = 0, h = 0, channels = 0;
  std::string path = file.string();
  // The final 4 asks for RGBA whatever the file holds, so the buffer is w * h * 4 bytes;
  // `channels` receives the file's own count.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (data) {
    std::vector<std::uint8_t> rgba(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return std::make_shared<Texture>(name, w, h, std::move(rgba));
  }
  // Looked up only after decoding failed, to choose the message.
  if (!std::filesystem::exists(file)) error("texture '" + name + "' not found: " + path);
  else error("texture '" + name + "' could not be read (" + stbi_failure_reason() + "): " + path);
  return Texture::makePlaceholder(name);
}

}  // namespace

AssetCache<Texture>& Texture::cache() {
  static AssetCache<Texture> textures("textures", ".png", readPng);
  return textures;
}

void Codec<std::shared_ptr<Texture>>::read(const Json& j, std::shared_ptr<Texture>& v, LoadContext& cx) {
  if (j.is_null()) return v.reset();
  if (!j.is_string()) cx.fail("expected a texture name, got " + json::excerpt(j));
  v = Texture::find(j.get<std::string>());
}

Json Codec<std::shared_ptr<Texture>>::write(const std::shared_ptr<Texture>& v, SaveContext&) {
  // A placeholder keeps the name asked for, so saving a scene whose texture is missing does not
  // lose the reference.
  return v ? Json(v->name()) : Json(nullptr);
}

}  // namespace tp
