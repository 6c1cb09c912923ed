// SPDX-License-Identifier: MIT
#include "platform/render/gl/texture_cache.h"

#include <cstring>
#include <vector>

#include "platform/render/gl/gl_api.h"

namespace tp::gl {

// Keeps one GL texture for each shared Texture, uploaded when get() first meets it and again when
// its revision changes. upload() fills every GL name held here: the cached entries, the white
// pixel and the scratch texture. All of this needs a current GL context, the destructor included.
TextureCache::TextureCache() {
  Texture white("white", 1, 1, {255, 255, 255, 255});
  white_ = upload(white, 0);
}

TextureCache::~TextureCache() {
  for (auto& [key, e] : entries_) glDeleteTextures(1, &e.id);
  glDeleteTextures(1, &white_);
  if (scratch_) glDeleteTextures(1, &scratch_);
}

unsigned TextureCache::upload(const Texture& texture, unsigned id) {
  if (!id) glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  const int w = texture.width(), h = texture.height();
  std::vector<std::uint8_t> flipped(texture.pixels().size());
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  // GL takes the first row as the bottom one, so rows are stored in reverse: with h = 4, row 0
  // lands in row 3.
  for (int y = 0; y < h; ++y)
    std::memcpy(&flipped[row * (h - 1 - y)], &texture.pixels()[row * y], row);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  // Placeholders stay crisp; real textures are filtered and mipmapped.
  bool crisp = texture.isPlaceholder() || (w <= 16 && h <= 16);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, crisp ? GL_NEAREST : GL_LINEAR);
  // Crisp textures get no mipmaps, and a mipmap filter would leave them incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, crisp ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (!crisp) glGenerateMipmap(GL_TEXTURE_2D);
  return id;
}

unsigned TextureCache::get(const Texture* texture) {
  if (!texture) return white_;
  std::weak_ptr<const Texture> owner = texture->weak_from_this();
  if (owner.expired()) {
    scratch_ = upload(*texture, scratch_);
    return scratch_;
  }
  Entry& e = entries_[texture];
  // A new texture can reuse a dead one's address. The owner check catches that even when the
  // revisions match, and upload() then refills the old GL name.
  if (e.owner.lock().get() != texture || e.revision != texture->revision()) {
    e.owner = owner;
    e.id = upload(*texture, e.id);
    e.revision = texture->revision();
  }
  return e.id;
}

void TextureCache::collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace tp::gl
