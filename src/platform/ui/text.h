// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/ui/graphic.h"

namespace tp {

/// Where text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// A UI text label: `text` in the game's font at `fontSize` canvas units
/// (pixels times the canvas scale on screen), coloured, placed in its
/// rectangle by `alignment`.
class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;

  static void bind(Binder<Text>& b);

 private:
  void setText(std::string t) { text = std::move(t); }
};

}  // namespace tp
