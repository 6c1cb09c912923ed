// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/reflect/asset_cache.h"
#include "platform/reflect/codec_fwd.h"
#include "platform/ui/rect.h"

namespace tp {

class Texture;

/// A picture for UI images: a texture, by name, and the part of it to show.
///
/// Sprite::find(name) looks for, in order: a sprite defined in code
/// (Sprite::define), assets/sprites/<name>.json ({"texture": "<texture name>",
/// "rect": [x, y, width, height]}, the rectangle in texture pixels from the
/// image's top-left corner, the whole texture when left out), and a texture
/// <name>.png in the texture folder (the whole of it). A name found nowhere
/// logs one line (once per name) and gives an empty sprite that keeps the
/// name: an image with it draws its plain colour.
/// Scene files write a sprite as its name (null or "" for none).
class Sprite {
 public:
  /// No sprite.
  Sprite() = default;

  static Sprite find(std::string_view name);
  /// Defines (or replaces) a sprite in code; `pixels` as in sprite files.
  static void define(std::string name, std::string texture, std::optional<Rect> pixels = {});
  /// Forgets defined and found sprites and reported failures.
  static void clearCache();

  const std::string& name() const { return name_; }
  /// True when the name was found.
  bool valid() const { return data_ != nullptr; }
  explicit operator bool() const { return valid(); }
  /// The texture's name (empty for an empty sprite).
  const std::string& textureName() const;
  /// The region in texture pixels from the top-left corner; nothing for the whole texture.
  std::optional<Rect> pixelRect() const;
  /// The texture, loaded on first use (null for an empty sprite).
  std::shared_ptr<Texture> texture() const;

  bool operator==(const Sprite& o) const { return name_ == o.name_ && data_ == o.data_; }

  struct Data;
  /// Sprites defined and found so far (folder "sprites").
  static AssetCache<const Data>& cache();

 private:
  Sprite(std::string name, std::shared_ptr<const Data> data) : name_(std::move(name)), data_(std::move(data)) {}
  std::string name_;
  std::shared_ptr<const Data> data_;
};

template <>
struct Codec<Sprite> {
  static void read(const Json& j, Sprite& v, LoadContext& cx);
  static Json write(const Sprite& v, SaveContext&);
};

}  // namespace tp
