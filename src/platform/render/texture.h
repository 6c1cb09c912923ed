// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/asset_cache.h"
#include "platform/reflect/codec_fwd.h"

namespace tp {

/// An RGBA8 image kept in memory; the renderer uploads it on first use.
/// Rows run from the top of the image down.
class Texture : public std::enable_shared_from_this<Texture> {
 public:
  Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba, bool placeholder = false);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  /// True for the checkerboard that stands in for a texture that failed to load.
  bool isPlaceholder() const { return placeholder_; }
  /// Grows whenever the pixels change, so the renderer knows to upload again.
  std::uint64_t revision() const { return revision_; }
  void setPixels(int width, int height, std::vector<std::uint8_t> rgba);

  /// The texture <name>.png of the texture folder, loaded once and shared.
  /// A name with anything but letters, digits, '_' or '-' is refused; a refused,
  /// missing or unreadable texture logs one line and yields a placeholder that
  /// keeps the asked name. An empty name gives null (no texture).
  static std::shared_ptr<Texture> find(std::string_view name);
  /// The textures loaded so far (folder "textures", PNG files).
  static AssetCache<Texture>& cache();
  /// A magenta and black checkerboard named `name`.
  static std::shared_ptr<Texture> makePlaceholder(std::string name);
  static bool isValidName(std::string_view name);

 private:
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  bool placeholder_ = false;
  std::uint64_t revision_ = 1;
};

/// Texture fields in scene files are texture names ("" or null for none).
template <>
struct Codec<std::shared_ptr<Texture>> {
  static void read(const Json& j, std::shared_ptr<Texture>& v, LoadContext& cx);
  static Json write(const std::shared_ptr<Texture>& v, SaveContext&);
};

}  // namespace tp
