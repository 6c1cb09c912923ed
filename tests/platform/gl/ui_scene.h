// SPDX-License-Identifier: MIT
// Scene-file pieces for UI drawing tests: canvases and elements placed by
// their bottom-left corner in screen pixels (the UI's own coordinates).
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/reflect/scene_loader.h"

namespace tp::testing {

/// `{x}` in a braced list gives x itself, not [x]: this undoes that.
inline Json listOf(Json j) { return j.is_array() ? j : j.is_null() ? Json::array() : Json::array({std::move(j)}); }

/// A screen-space canvas without a scaler: one canvas unit is one pixel.
inline Json screenCanvas(const std::string& name, Json children, int sortingOrder = 0, Json extra = Json::array()) {
  Json components = {{{"type", "Canvas"}, {"sortingOrder", sortingOrder}}, {{"type", "GraphicRaycaster"}}};
  for (auto& c : listOf(std::move(extra))) components.push_back(c);
  return {{"name", name}, {"components", components}, {"children", listOf(std::move(children))}};
}

/// An element whose bottom-left corner is `min` from its parent's bottom-left corner.
inline Json uiRect(const std::string& name, glm::vec2 min, glm::vec2 size, Json components = Json::array(),
                   Json children = Json::array()) {
  Json list = {{{"type", "RectTransform"},
                {"anchorMin", {0, 0}},
                {"anchorMax", {0, 0}},
                {"pivot", {0, 0}},
                {"anchoredPosition", {min.x, min.y}},
                {"sizeDelta", {size.x, size.y}}}};
  for (auto& c : listOf(std::move(components))) list.push_back(c);
  return {{"name", name}, {"id", name}, {"components", list}, {"children", listOf(std::move(children))}};
}

inline Json image(glm::vec4 color, Json extra = Json::object()) {
  Json j = {{"type", "Image"}, {"color", {color.r, color.g, color.b, color.a}}};
  if (extra.is_object()) j.update(extra);
  return j;
}

inline Json text(const std::string& value, int fontSize, glm::vec4 color, const std::string& alignment = "UpperLeft") {
  return {{"type", "Text"},
          {"text", value},
          {"fontSize", fontSize},
          {"alignment", alignment},
          {"color", {color.r, color.g, color.b, color.a}}};
}

}  // namespace tp::testing
