// SPDX-License-Identifier: MIT
#pragma once
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace tp {

enum class ImageType {
  /// The whole rectangle.
  Simple,
  /// Only the part given by fillAmount, fillMethod and fillOrigin.
  Filled,
};

enum class FillMethod { Horizontal, Vertical, Radial };

/// A UI picture: `sprite` tinted by the colour, or the plain colour when the
/// sprite is empty or was not found. A Filled image shows `fillAmount` of
/// itself: a Horizontal fill grows from the left (fillOrigin 0) or right (1),
/// a Vertical one from the bottom (0) or top (1), a Radial one sweeps a full
/// turn around the centre starting at the bottom (0), right (1), top (2) or
/// left (3), clockwise unless fillClockwise is false.
/// In scene files the image type is "imageType" ("type" names the component).
class Image : public Graphic {
 public:
  Sprite sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;

  float fillAmount() const { return fillAmount_; }
  /// Clamped to 0..1; a value outside logs one line naming the image and the value.
  void setFillAmount(float amount);
  /// Finds the sprite by name (see Sprite::find).
  void setSprite(std::string_view name) { sprite = Sprite::find(name); }

  static void bind(Binder<Image>& b);

 private:
  float fillAmount_ = 1;
};

}  // namespace tp
