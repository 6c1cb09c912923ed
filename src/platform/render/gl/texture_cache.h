// SPDX-License-Identifier: MIT
// Private to the gl module.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/texture.h"

namespace tp::gl {

/// GL copies of Texture objects, uploaded on first use and again when their
/// pixels change; dropped when the texture itself is gone. Row 0 of a Texture
/// is the top of the image; uv (0, 0) samples its bottom-left corner.
class TextureCache {
 public:
  TextureCache();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// The GL name for `texture`; a white pixel for null.
  unsigned get(const Texture* texture);
  unsigned white() const { return white_; }
  /// Frees the copies of textures that no longer exist.
  void collect();

 private:
  struct Entry {
    std::weak_ptr<const Texture> owner;
    unsigned id = 0;
    std::uint64_t revision = 0;
  };
  unsigned upload(const Texture& texture, unsigned id);
  std::unordered_map<const Texture*, Entry> entries_;
  unsigned white_ = 0;
  unsigned scratch_ = 0;  // for textures no shared_ptr owns: uploaded at every use
};

}  // namespace tp::gl
